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

    void prepare (int maximumBlockSize, int numChannels);
    void reset() noexcept;

    int getFactor() const noexcept { return factor; }
    int getLatencyInSamples() const noexcept { return latency; } // base-rate samples

    // Base rate -> top rate; returns the top-rate channels (n x factor samples each).
    float* const* processUp (const float* const* channels, int numChannels, int n) noexcept;
    // Top rate (as left by processUp and changed in place) -> base rate, into 'channels'.
    void processDown (float* const* channels, int numChannels, int n) noexcept;

    // The up filters delay the audio by this many top-rate samples. A control signal computed
    // for the undelayed input (the gain) is delayed alike to meet its own audio: a block of it is
    // written to controlInput() (room for the largest block at the top rate), read delayed from
    // controlDelayed(), and then advanceControl() keeps what the next block must read first.
    int getUpDelayAtTopRate() const noexcept { return upDelayAtTop; }
    float* controlInput() noexcept;
    const float* controlDelayed() const noexcept;
    void advanceControl (int topSamples) noexcept;
    // What the control delay holds after a reset: the value it should read until fresh values
    // have passed through.
    void fillControlDelay (float value) noexcept;

private:
    std::vector<HalfBandStage> stages;          // stage i runs between 2^i and 2^(i+1) times the rate
    static constexpr int piece = 64;             // base-rate samples taken up and down at a time
    std::vector<juce::AudioBuffer<float>> rates; // rates[i] holds the signal at 2^(i+1) times the rate
    juce::AudioBuffer<float> controlDelay;       // the up path's delay, for one control signal
    float* topChannels[2] = {};
    int factor = 1, latency = 0, topDelaySamples = 0, upDelayAtTop = 0, maximumBlock = 0;
};
