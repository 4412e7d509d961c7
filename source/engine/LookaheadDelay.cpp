#include "LookaheadDelay.h"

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

    for (int ch = 0; ch < channelsToRun; ++ch)
    {
        float* const data = channels[ch];
        float* const store = ring.getWritePointer (ch);
        int w = writePosition;
        int r = w - delay;
        if (r < 0)
            r += m;

        for (int j = 0; j < numSamples; ++j)
        {
            const float in = data[j];
            data[j] = store[r];
            store[w] = in;
            if (++w == m) w = 0;
            if (++r == m) r = 0;
        }
    }

    writePosition = static_cast<int> ((writePosition + static_cast<long long> (numSamples)) % m);
}
