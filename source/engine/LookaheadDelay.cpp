#include "LookaheadDelay.h"
#include "VectorClones.h"

#include <algorithm>
#include <cstring>

void LookaheadDelay::prepare (int capacitySamples)
{
    capacity = juce::jmax (0, capacitySamples);
    ring.setSize (2, juce::jmax (1, capacity), false, false, false);
    ring.clear();
    writePosition = 0;
    delay = juce::jlimit (0, capacity, delay);
}

void LookaheadDelay::setDelay (int samples) noexcept
{
    const int newDelay = juce::jlimit (0, capacity, samples);
    if (newDelay == delay)
        return;
    // Only between two running taps: the ring must hold the recent input, and a tap at zero is
    // the input itself only on a line that keeps its ring there.
    const bool fade = fadeLength > 0 && (delay > 0 || ringCurrent) && (newDelay > 0 || keepsRingAtZero);
    previousDelay = fade ? (fadeRemaining > 0 ? previousDelay : delay) : 0;
    fadeRemaining = fade ? fadeLength : 0;
    delay = newDelay;
}

void LookaheadDelay::reset() noexcept
{
    ring.clear();
    writePosition = 0;
    fadeRemaining = 0;
    ringCurrent = false;
}

void LookaheadDelay::writeOnly (const float* const* channels, int numChannels, int numSamples) noexcept
{
    const int m = capacity;
    for (int ch = 0; ch < juce::jmin (numChannels, ring.getNumChannels()); ++ch)
    {
        float* const store = ring.getWritePointer (ch);
        const int first = std::min (numSamples, m - writePosition);
        std::memcpy (store + writePosition, channels[ch], sizeof (float) * (size_t) first);
        // A block longer than the ring leaves only its last m samples in it.
        for (int pos = first; pos < numSamples; pos += m)
            std::memcpy (store, channels[ch] + pos, sizeof (float) * (size_t) std::min (m, numSamples - pos));
    }
    writePosition = static_cast<int> ((writePosition + static_cast<long long> (numSamples)) % m);
}

// One run: each sample leaves what was 'delay' behind it and takes its place in the ring. Every
// sample's slot is read before it is written, so 'from' may be 'to' (a delay of the whole
// capacity); otherwise the two do not overlap. Built for AVX-512 and AVX2 as well.
VANTOREL_VECTOR_CLONES
static void passThrough (float* data, const float* from, float* to, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float leaving = from[i];
        to[i] = data[i];
        data[i] = leaving;
    }
}

void LookaheadDelay::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (capacity <= 0 || numSamples <= 0)
        return;
    if (fadeRemaining > 0)
    {
        ringCurrent = true;
        processFading (channels, numChannels, numSamples);
        return;
    }
    ringCurrent = delay > 0 || keepsRingAtZero;
    if (delay <= 0)
    {
        if (keepsRingAtZero)
            writeOnly (channels, numChannels, numSamples);
        return;
    }

    const int m = capacity;
    const int channelsToRun = juce::jmin (numChannels, ring.getNumChannels());

    // Per sample: read the slot 'delay' behind the write position, then write the input into
    // the write position. Done in runs no longer than the delay (so that nothing read in a run
    // was written in the same run, unless it is the very slot being read, as when the delay
    // equals the capacity) and not crossing the end of the ring.
    for (int ch = 0; ch < channelsToRun; ++ch)
    {
        float* const data = channels[ch];
        float* const store = ring.getWritePointer (ch);
        int w = writePosition;
        int r = w - delay;
        if (r < 0)
            r += m;

        for (int pos = 0; pos < numSamples;)
        {
            const int run = std::min ({ numSamples - pos, delay, m - w, m - r });
            passThrough (data + pos, store + r, store + w, run);
            pos += run;
            w += run;
            r += run;
            if (w == m) w = 0;
            if (r == m) r = 0;
        }
    }

    writePosition = static_cast<int> ((writePosition + static_cast<long long> (numSamples)) % m);
}

// Both taps read, sample by sample (read before write, as above), and blended linearly from the
// old to the new over the fade.
void LookaheadDelay::processFading (float* const* channels, int numChannels, int numSamples) noexcept
{
    const int m = capacity;
    const int channelsToRun = juce::jmin (numChannels, ring.getNumChannels());
    const float step = 1.0f / static_cast<float> (fadeLength);
    for (int ch = 0; ch < channelsToRun; ++ch)
    {
        float* const data = channels[ch];
        float* const store = ring.getWritePointer (ch);
        int w = writePosition;
        int remaining = fadeRemaining;
        for (int j = 0; j < numSamples; ++j)
        {
            // A tap at zero is the input itself.
            const float next = delay > 0 ? store[(w + m - delay) % m] : data[j];
            const float old = previousDelay > 0 ? store[(w + m - previousDelay) % m] : data[j];
            store[w] = data[j];
            data[j] = remaining > 0 ? old + (next - old) * (1.0f - static_cast<float> (remaining) * step) : next;
            if (remaining > 0)
                --remaining;
            if (++w == m)
                w = 0;
        }
    }
    fadeRemaining = juce::jmax (0, fadeRemaining - numSamples);
    writePosition = static_cast<int> ((writePosition + static_cast<long long> (numSamples)) % m);
}
