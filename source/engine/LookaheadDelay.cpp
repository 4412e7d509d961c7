#include "LookaheadDelay.h"

#include <algorithm>
#include <cstring>

void LookaheadDelay::prepare (double newSampleRate, int capacitySamples)
{
    sampleRate = newSampleRate;
    capacity = juce::jmax (0, capacitySamples);
    ring.setSize (2, juce::jmax (1, capacity), false, false, false);
    ring.clear();
    writePosition = 0;
    delay = juce::jlimit (0, capacity, delay);
}

void LookaheadDelay::setDelay (int samples) noexcept
{
    delay = juce::jlimit (0, capacity, samples);
}

void LookaheadDelay::reset() noexcept
{
    ring.clear();
    writePosition = 0;
}

void LookaheadDelay::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (delay <= 0 || capacity <= 0 || numSamples <= 0)
        return;

    const int m = capacity;
    const int channelsToRun = juce::jmin (numChannels, ring.getNumChannels());

    // Per sample: read the slot 'delay' behind the write position, then write the input into
    // the write position. Done in runs no longer than the delay (so that nothing read in a run
    // was written in the same run, unless it is the very slot being read, as when the delay
    // equals the capacity) and not crossing the end of the ring.
    constexpr int maxRun = 256;
    float held[maxRun];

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
            const int run = std::min ({ numSamples - pos, delay, maxRun, m - w, m - r });
            std::memcpy (held, data + pos, sizeof (float) * (size_t) run);
            std::memcpy (data + pos, store + r, sizeof (float) * (size_t) run);
            std::memcpy (store + w, held, sizeof (float) * (size_t) run);
            pos += run;
            w += run;
            r += run;
            if (w == m) w = 0;
            if (r == m) r = 0;
        }
    }

    writePosition = static_cast<int> ((writePosition + static_cast<long long> (numSamples)) % m);
}
