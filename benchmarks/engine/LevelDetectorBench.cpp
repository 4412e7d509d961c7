/*
 * Times the level detector in each mode on the filtered side-chain, which is computed once before
 * timing. The detector is prepared once and keeps its state across iterations.
 */
#include "SidechainSignals.h"

namespace
{
// The detector on the filtered side-chain, denormals flushed per block as in the engine.
void levelDetector (benchmark::State& state, int mode)
{
    const auto sidechain = Bench::filteredSidechain();
    LevelDetector detector;
    detector.setMode (mode);
    detector.prepare (Bench::rate, Bench::blockSize);

    std::vector<float> block ((size_t) Bench::blockSize);
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 // The detector overwrites its input with the level, so each block
                                 // is copied fresh from the side-chain.
                                 Bench::copyBlock (sidechain, start, block);
                                 juce::ScopedNoDenormals noDenormals;
                                 detector.process (block.data(), Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (levelDetector, rms, static_cast<int> (LevelDetector::rms))->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (levelDetector, peak, static_cast<int> (LevelDetector::peak))->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (levelDetector, loud, static_cast<int> (LevelDetector::loud))->Unit (benchmark::kMicrosecond);
