#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A two-channel delay line of fixed capacity. The read happens before the write, so a delay equal
// to the capacity delays by exactly that many samples. A new delay takes effect at the next block;
// with a fade length set, a change between two delays above zero crossfades from the old tap to
// the new one instead of jumping, so the audio does not skip or repeat with a click. A line told
// to keep its ring at a delay of zero fades to and from zero as well.
class LookaheadDelay
{
public:
    // Capacity for the 20 ms lookahead window. 20 x 0.001 is taken in single precision, which
    // lies just above 0.02, so that exact products such as 44100 x 0.02 do not come out one short.
    static int capacityFor (double sampleRate) noexcept
    {
        return static_cast<int> (sampleRate * static_cast<double> (20.0f * 0.001f));
    }

    void prepare (int capacitySamples);
    void setDelay (int samples) noexcept;
    void setFadeLength (int samples) noexcept { fadeLength = juce::jmax (0, samples); }
    // Whether the ring is written at a delay of zero too (a copy per block), so that a later
    // change away from zero can fade. Takes effect from the next block.
    void setKeepsRingAtZero (bool keep) noexcept { keepsRingAtZero = keep; }
    void cancelFade() noexcept { fadeRemaining = 0; }
    void reset() noexcept;

    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    int getDelay() const noexcept { return delay; }
    int getCapacity() const noexcept { return capacity; }

private:
    juce::AudioBuffer<float> ring;
    int capacity = 0;
    int writePosition = 0;
    int delay = 0;
    int previousDelay = 0, fadeLength = 0, fadeRemaining = 0;
    bool keepsRingAtZero = false;
    bool ringCurrent = false; // the last block was written into the ring

    void writeOnly (const float* const* channels, int numChannels, int numSamples) noexcept;

    void processFading (float* const* channels, int numChannels, int numSamples) noexcept;
};
