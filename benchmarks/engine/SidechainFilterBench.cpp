#include "BenchSupport.h"
#include "engine/SidechainFilter.h"

namespace
{
// The LF-bias high-pass and the fixed low-pass on the channels' average.
void sidechainFilter (benchmark::State& state, float cutoff)
{
    const auto sidechain = Bench::monoSum (Bench::programme());
    SidechainFilter filter;
    filter.cutoff = cutoff;
    filter.prepare (Bench::rate);

    std::vector<float> block ((size_t) Bench::blockSize);
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 Bench::copyBlock (sidechain, start, block);
                                 filter.process (block.data(), Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (sidechainFilter, lf_bias_60hz, 60.0f)->Unit (benchmark::kMicrosecond);
