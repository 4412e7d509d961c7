#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Dry/wet mix, and the bypass crossfade. The dry copy is taken after the lookahead delay and
// before any gain, so that at mix 0 (and in bypass) the output is the input, time-aligned with
// the processed signal.
class MixStage
{
public:
    void prepare (int maximumBlockSize);
    void release();
    // Jumps to a mix (preparing, tests); setMixTarget() glides to one over the glide length.
    void setMix (float newMix) noexcept;
    void setMixTarget (float newMix) noexcept;
    void setGlide (int samples) noexcept { mixRamp.reset (juce::jmax (1, samples)); }

    // Bypass moves the output towards the dry copy (and back) over the fade length, linearly;
    // a change mid-fade turns round from where the fade is. 'immediately' skips the fade.
    void setBypassFade (int samples) noexcept { bypassStep = 1.0f / static_cast<float> (juce::jmax (1, samples)); }
    void setBypassed (bool bypassed, bool immediately = false) noexcept
    {
        bypassTarget = bypassed ? 1.0f : 0.0f;
        if (immediately)
            bypassAmount = bypassTarget;
    }
    bool isFullyBypassed() const noexcept { return bypassAmount >= 1.0f && bypassTarget >= 1.0f; }

    // Whether this block's mix reads the dry copy: not while fully wet with no fade under way
    // (the common case), when storeDry() may be skipped.
    bool readsDry() const noexcept { return fading() || ! fullyWet(); }
    void storeDry (const float* const* channels, int numChannels, int numSamples) noexcept;
    void mixInto (float* const* channels, int numChannels, int numSamples) noexcept;

    // The dry copy storeDry() made, for a delay in place.
    float* const* dryChannels() noexcept { return dry.getArrayOfWritePointers(); }

private:
    float mix = 1.0f; // 0 dry .. 1 fully processed
    float wetGain = 1.0f;
    float dryGain = 0.0f;
    juce::AudioBuffer<float> dry;

    void setGains (float newMix) noexcept;
    bool fading() const noexcept
    {
        return ! juce::exactlyEqual (bypassAmount, bypassTarget) || bypassAmount > 0.0f || mixRamp.isSmoothing();
    }
    bool fullyWet() const noexcept { return juce::exactlyEqual (dryGain, 0.0f) && juce::exactlyEqual (wetGain, 1.0f); }

    float bypassAmount = 0.0f, bypassTarget = 0.0f, bypassStep = 1.0f;
    juce::SmoothedValue<float> mixRamp { 1.0f };
    juce::AudioBuffer<float> fades; // per sample while a fade runs: the mix, then the bypass amount
};
