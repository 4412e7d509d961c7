#pragma once

#include "Biquad.h"
#include "KWeighting.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// K-weighted short-term level per channel: the mean square over a sliding 3-second window, in
// O(1) per sample. The window is kept as the energies of up to 900 short segments (3.3 ms), not
// as a ring of samples: each sample's window is the segment being filled, the whole segments after
// the oldest one, and the part of the oldest one still inside the window, taken in proportion.
// Only how the energy lies within that oldest segment (a nine-hundredth of the window at the usual rates) is
// unknown, so on programme the estimate stays within hundredths of a dB of the exact sliding
// window, and an instance holds kilobytes instead of megabytes.
class LoudnessMeter
{
public:
    static constexpr double windowSeconds = 3.0;
    static constexpr int maxSegments = 900;
    // 'segmentLimit': how many segments the window may be cut into. Fewer segments cost less
    // memory; only how finely the oldest one leaves the window depends on it.
    void prepare (double sampleRate, int segmentLimit = maxSegments);

    // Replaces the first 'numChannels' (1 or 2) channels, in place, by their K-weighted
    // 3-second RMS, sample by sample.
    void process (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept;
    // Runs the same measurement but returns, summed over the channels, the block mean of the
    // squared output (the mean square over the window), without writing the output.
    double processMeanSquare (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept;
    // The same on float channels, read as they are (non-finite samples count as silence).
    double processMeanSquare (const float* const* channels, int numChannels, int n) noexcept;
    // Forgets everything heard (filters, window, sums).
    void reset() noexcept;

    // Summed over the channels: the mean square of the last block's own K-weighted samples (not
    // the 3-second window), for gating on what is playing now.
    double getLastBlockMeanSquare() const noexcept { return lastBlockMeanSquare; }
    // The window's length in samples: a whole number of segments, 3 s give or take a segment's
    // rounding (none at the usual rates).
    int getWindow() const noexcept { return segmentLength * segmentCount; }
    int getSegmentLength() const noexcept { return segmentLength; }
    // The mean square over the window ending at the last sample, for one channel.
    double getRunningSum (int channel) const noexcept;

private:
    template <bool writeOutput, typename Sample>
    double run (Sample* const* channels, int numChannels, int n) noexcept;
    void closeSegment() noexcept;

    DirectBiquad<double> highPass[2], shelf[2]; // coefficients from juce::dsp::IIR::Coefficients<double>
    const KWeighting::FromRest* fromRest = nullptr; // shared by the meters at this rate
    // Per channel: each closed segment's energy (its squares over the window length), newest at
    // 'newest'; the sum of all but the oldest; the segment being filled. A closed segment is kept
    // in single precision (a relative error of 6e-8, a millionth of a dB): the sums add and take
    // away exactly the values stored, so nothing drifts. Both channels' rows, made by prepare().
    std::vector<float> segments;
    float* segmentsOf (int channel) noexcept { return segments.data() + (size_t) (channel * segmentCount); }
    const float* segmentsOf (int channel) const noexcept { return segments.data() + (size_t) (channel * segmentCount); }
    double recent[2] {};
    double filling[2] {};
    double lastBlockMeanSquare = 0.0;
    int newest = 0;
    int filled = 0; // samples in the segment being filled, 0 .. segmentLength - 1
    int segmentLength = 1;
    int segmentCount = maxSegments;
};
