/*
 * Times the static gain curves alone on the detector levels from SidechainSignals.h, which are
 * computed once before timing. The runs cover the upward curve in place, the downward curve in
 * place, and both from one level through processBoth.
 */
#include "SidechainSignals.h"

namespace
{
enum class Curves { upward, downward, both };

// The static curves on the detector's level of the programme: each curve alone in place, and
// both from one level, as the engine runs them.
void gainComputer (benchmark::State& state, Curves curves)
{
    const auto levels = Bench::detectorLevels();
    const auto up = Bench::upwardCurve();
    const auto down = Bench::downwardCurve();

    std::vector<float> block ((size_t) Bench::blockSize), other ((size_t) Bench::blockSize);
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 if (curves == Curves::both)
                                 {
                                     // processBoth reads the levels straight from the shared
                                     // vector at the block's offset and writes upward gains to
                                     // block and downward gains to other, so this path times no
                                     // copy.
                                     GainComputer::processBoth (up, down, levels.data() + start, block.data(), other.data(), Bench::blockSize);
                                     return;
                                 }
                                 // The single-curve paths work in place, so each block is first
                                 // copied inside the timed loop.
                                 Bench::copyBlock (levels, start, block);
                                 if (curves == Curves::upward)
                                     up.processUpward (block.data(), Bench::blockSize);
                                 else
                                     down.processDownward (block.data(), Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block[0]);
        // Only the both case writes other.
        benchmark::DoNotOptimize (other[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (gainComputer, upward, Curves::upward)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (gainComputer, downward, Curves::downward)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (gainComputer, both, Curves::both)->Unit (benchmark::kMicrosecond);
