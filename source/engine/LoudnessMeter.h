#pragma once

#include "Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

// K-weighted short-term level per channel: the RMS over a sliding 3-second window, in O(1) per
// sample through running sums over a ring of doubles.
class LoudnessMeter
{
public:
    static constexpr double windowSeconds = 3.0;

    double sampleRate = 1.0;

    void prepare (double newSampleRate);
    void release();

    // Replaces the first 'numChannels' (1 or 2) channels, in place, by their K-weighted
    // 3-second RMS, sample by sample.
    void process (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept;

    // Runs the same measurement but returns, summed over the channels, the block mean of the
    // squared output (the mean square over the window), without writing the output.
    double processMeanSquare (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept;

    // Forgets everything heard (filters, window, sums) without touching the allocation.
    void clear() noexcept;

    // Summed over the channels: the mean square of the last block's own K-weighted samples (not
    // the 3-second window), for gating on what is playing now.
    double getLastBlockMeanSquare() const noexcept { return lastBlockMeanSquare; }

    int getWindow() const noexcept { return window; }
    double getRunningSum (int channel) const noexcept { return sums[channel]; }

private:
    template <bool writeOutput>
    double run (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept;

    Biquad<double> highPass[2], shelf[2]; // coefficients from juce::dsp::IIR::Coefficients<double>
    juce::AudioBuffer<double> ring;       // only the window's worth of each channel is ever used
    double sums[2] {};
    double lastBlockMeanSquare = 0.0;
    int writeIndex = 0;
    int written = 0; // ring entries written since the last clear, at most the window
    int window = 1;
};
