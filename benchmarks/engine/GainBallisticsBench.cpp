#include "SidechainSignals.h"
#include "engine/GainBallistics.h"

namespace
{
// Attack, hold and release on the programme's combined static gain, at the plug-in's defaults
// (1 ms attack, 144 ms release); the hold follows from the lookahead.
void gainBallistics (benchmark::State& state, float lookaheadMs)
{
    const auto gains = Bench::staticGains();
    GainBallistics ballistics;
    ballistics.prepare (Bench::rate);
    ballistics.setTimes (1.0f, 144.0f, lookaheadMs);

    std::vector<float> block ((size_t) Bench::blockSize);
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 Bench::copyBlock (gains, start, block);
                                 ballistics.process (block.data(), Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (gainBallistics, defaults, 5.1f)->Unit (benchmark::kMicrosecond);
