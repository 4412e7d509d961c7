#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Dry/wet mix. The dry copy is taken after the lookahead delay and before any gain, so that at
// mix 0 the output is the input, time-aligned with the processed signal.
class MixStage
{
public:
    float mix = 1.0f;     // 0 dry .. 1 fully processed
    float wetGain = 1.0f;
    float dryGain = 0.0f;

    void prepare (int maximumBlockSize);
    void release();
    void setMix (float newMix) noexcept;

    void storeDry (const float* const* channels, int numChannels, int numSamples) noexcept;
    void mixInto (float* const* channels, int numChannels, int numSamples) noexcept;

    juce::AudioBuffer<float> dry;
};
