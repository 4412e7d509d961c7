/*
 * Times loudness metering two ways on one second of the shared programme. The first is the
 * LoudnessMeter's mean square over double blocks, as the readout feeds it. The second is the
 * K-weighting filters alone over float input, with and without the segmented sections. Both report
 * x_realtime against the audio they actually cover.
 */
#include "BenchSupport.h"
#include "engine/KWeighting.h"
#include "engine/LoudnessMeter.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
// The K-weighted 3-second mean square of both channels, the way the loudness readout asks for it.
void loudnessMeter (benchmark::State& state, int numChannels)
{
    const auto source = Bench::programme();
    LoudnessMeter meter;
    meter.prepare (Bench::rate);

    // copyBlock fills block.getNumChannels() channels from the two-channel programme, so
    // numChannels must not exceed 2.
    juce::AudioBuffer<double> block (numChannels, Bench::blockSize);
    double meanSquare = 0.0;
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 Bench::copyBlock (source, start, block);
                                 // Summing every block's result keeps the calls from being
                                 // optimised away.
                                 meanSquare += meter.processMeanSquare (block, numChannels, Bench::blockSize);
                             });
        benchmark::DoNotOptimize (meanSquare);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (loudnessMeter, stereo, 2)->Unit (benchmark::kMicrosecond);

namespace
{
// The K-weighting alone over float programme in runs of 'run' samples: eight segments side by
// side, or (segmented false) two samples a step throughout.
void kWeighting (benchmark::State& state, bool segmented, int run)
{
    const auto source = Bench::programme();
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    // Both channels get the same high-pass and shelf coefficients, computed once by JUCE's IIR
    // helpers.
    DirectBiquad<double> highPass[2], shelf[2];
    const auto hp = Coefficients::makeHighPass (Bench::rate, 38.0, 0.5);
    const auto sh = Coefficients::makeHighShelf (Bench::rate, 1500.0, 1.0 / std::sqrt (2.0), std::pow (10.0, 0.2022));
    for (int ch = 0; ch < 2; ++ch)
        highPass[ch].setCoefficients (hp->getRawCoefficients()), shelf[ch].setCoefficients (sh->getRawCoefficients());
    // Built from channel 0's filters only, and passed only when segmented; otherwise the sections
    // carry nullptr.
    const auto fromRest = SegmentedSections::makeFromRest (highPass[0].a1, highPass[0].a2, shelf[0]);
    const KWeighting::Channels sections { highPass, shelf, segmented ? &fromRest : nullptr };
    std::vector<double> squares[2] { std::vector<double> ((size_t) run), std::vector<double> ((size_t) run) };
    for (auto _ : state)
    {
        // 64-sample runs fit 750 times and 160-sample runs 300 times into 48000, so the whole
        // second is covered and reportRealtime (state, run) counts exactly 1.0 s.
        for (int start = 0; start + run <= Bench::length; start += run)
            KWeighting::squares (source.getReadPointer (0), source.getReadPointer (1), start, run, sections, 1.0, squares[0].data(),
                                 squares[1].data());
        benchmark::DoNotOptimize (squares[0].data());
    }
    Bench::reportRealtime (state, run);
}
} // namespace

BENCHMARK_CAPTURE (kWeighting, segments_64, true, 64)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (kWeighting, segments_160, true, 160)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (kWeighting, pairs_64, false, 64)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (kWeighting, pairs_160, false, 160)->Unit (benchmark::kMicrosecond);
