#pragma once

#include <algorithm>
#include <vector>

// One factor-2 stage of the oversampler: a half-band equiripple FIR (designed by the framework's
// FilterDesign) run polyphase. Half of a half-band filter's taps are zero and the rest come in
// symmetric pairs, so each output costs a quarter of the taps, and the loops run over whole
// blocks so that they vectorise.
class HalfBandStage
{
public:
    // Transition widths (normalised) and stop-band attenuations (dB) of the up and down filters.
    HalfBandStage (float transitionUp, float attenuationUp, float transitionDown, float attenuationDown);

    // The down path's input taken this many high-rate samples late (set before prepare()): a
    // delay that costs no copy, folded into the filter's history.
    void setDownInputDelay (int samples) noexcept { inputDelay = std::max (0, samples); }
    void prepare (int maximumInputSamples, int numChannels);
    void reset() noexcept;

    // n input samples -> 2n output samples (up), 2n input samples -> n output samples (down).
    void up (const float* input, float* output, int n, int channel) noexcept;
    void down (const float* input, float* output, int n, int channel) noexcept;

    // Delay of the up and down filters together, in samples at the stage's higher rate.
    int latencyAtHighRate() const noexcept { return centreUp + centreDown; }
    // Delay of the up filter alone, in samples at the stage's higher rate.
    int upLatencyAtHighRate() const noexcept { return centreUp; }

private:
    static constexpr int pieceLength = 256; // input samples filtered at a time
    void upPiece (const float* input, float* output, int n, int channel) noexcept;
    void downPiece (const float* input, float* output, int n, int channel) noexcept;

    struct Filter
    {
        std::vector<float> pairTaps; // h[2j], j = 0 .. centre/2, each for x[m - j] + x[m - (centre - j)]
        float centreTap = 0.5f;
        int centre = 0; // (order) / 2, odd for these designs
    };
    static Filter design (float transition, float attenuation);
    static Filter designOnce (float transition, float attenuation);

    Filter upFilter, downFilter;
    std::vector<float> upTaps; // the up filter's pair taps times 2
    int centreUp = 0, centreDown = 0;
    int inputDelay = 0;
    // Samples each down-path history keeps from one block to the next.
    int evenHistory() const noexcept { return centreDown + (inputDelay + 1) / 2; }
    int oddHistory() const noexcept { return (centreDown + 1) / 2 + inputDelay / 2; }
    int maximumInput = 0; // the longest piece: the prepared block, at most pieceLength

    // Per channel: the last samples of the previous block followed by the current block.
    std::vector<std::vector<float>> upHistory, downEvenHistory, downOddHistory;
    std::vector<float> scratchEven, scratchOdd;
};
