#pragma once

#include "HalfBandStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Runs a block at 2, 4 or 8 times the base rate through cascaded half-band stages, with the
// framework's maximum-quality filter designs (first stage: transition 0.05 / 0.06, stop band
// -90 / -75 dB; each further stage: 0.10 / 0.12 and 10 dB less). A short delay at the top rate
// (folded into the last down filter's history) rounds the total delay up to a whole number of
// base-rate samples, so that it can be matched exactly elsewhere; nothing in the chain is
// recursive, so a non-finite sample leaves it again.
class Oversampler
{
public:
    explicit Oversampler (int numStages);

    // The block at the top rate and the control delay. Oversamplers that never run at the same
    // time (the choices of one engine) can share one pair, sized for the largest.
    struct TopRateBuffers
    {
        juce::AudioBuffer<float> audio, control;
    };
    int topRateSamples (int maximumBlockSize) const noexcept { return juce::jmax (1, maximumBlockSize) * factor; }
    int controlSamples (int maximumBlockSize) const noexcept { return upDelayAtTop + topRateSamples (maximumBlockSize); }

    // Without 'shared' the oversampler keeps its own buffers; with it, 'shared' must already be
    // large enough for this one, and only one of its sharers may run between two reset() calls.
    void prepare (int maximumBlockSize, int numChannels, TopRateBuffers* shared = nullptr);
    void reset() noexcept;

    int getFactor() const noexcept { return factor; }
    int getLatencyInSamples() const noexcept { return latency; } // base-rate samples

    // Base-rate samples taken up and down at a time. A caller that works on the top rate in
    // pieces of at most this many base samples can prepare for this as its block size.
    static constexpr int piece = 64;

    // Base rate -> top rate; returns the top-rate channels (n x factor samples each).
    float* const* processUp (const float* const* channels, int numChannels, int n) noexcept;
    // Top rate (as left by processUp and changed in place) -> base rate, into 'channels'.
    void processDown (float* const* channels, int numChannels, int n) noexcept;

    // The up filters delay the audio by this many top-rate samples. A control signal computed
    // for the undelayed input (the gain) is delayed alike to meet its own audio: a block of it is
    // written to controlInput() (room for the largest block at the top rate), read delayed from
    // controlDelayed(), and then advanceControl() keeps what the next block must read first.
    // There are two such signals, one per gain channel.
    static constexpr int controlChannels = 2;
    int getUpDelayAtTopRate() const noexcept { return upDelayAtTop; }
    float* controlInput (int channel = 0) noexcept;
    const float* controlDelayed (int channel = 0) const noexcept;
    void advanceControl (int topSamples, int channel = 0) noexcept;
    // What a control delay holds after a reset: the value it should read until fresh values
    // have passed through.
    void fillControlDelay (float value, int channel = 0) noexcept;
    // One control signal's delay takes up another's (a gain channel that splits from another).
    void copyControlDelay (int from, int to) noexcept;

private:
    std::vector<HalfBandStage> stages;          // stage i runs between 2^i and 2^(i+1) times the rate
    // rates[i] holds one piece at 2^(i+1) times the rate, for the stages below the top.
    std::vector<juce::AudioBuffer<float>> rates;
    float* rate (size_t stage, int channel) noexcept
    {
        return stage + 1 == stages.size() ? top->audio.getWritePointer (channel) : rates[stage].getWritePointer (channel);
    }
    TopRateBuffers own;
    TopRateBuffers* top = &own; // the whole block at the top rate; the control signal's delay
    float* topChannels[2] = {};
    int factor = 1, latency = 0, topDelaySamples = 0, upDelayAtTop = 0, maximumBlock = 0, preparedChannels = 0;
};
