#include "BenchSupport.h"
#include "engine/EngineSettings.h"
#include "engine/SidechainFilter.h"

namespace
{
// The side-chain's two filters on the channels' average, as the engine runs them: the LF-bias
// high-pass and the fixed low-pass for the downward curve, the same at the upward curve's fixed
// cut-off beside it, in one pass over the one signal.
void sidechainFilter (benchmark::State& state, float cutoff)
{
    const auto sidechain = Bench::monoSum (Bench::programme());
    SidechainFilter filter, upward;
    filter.setCutoff (cutoff);
    filter.prepare (Bench::rate);
    upward.setCutoff (unbiasedCutoffHz);
    upward.prepare (Bench::rate);

    std::vector<float> block ((size_t) Bench::blockSize), upwardBlock ((size_t) Bench::blockSize);
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 Bench::copyBlock (sidechain, start, block);
                                 SidechainFilter::processPair (filter, block.data(), upward, upwardBlock.data(), Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block[0]);
        benchmark::DoNotOptimize (upwardBlock[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (sidechainFilter, lf_bias_60hz, 60.0f)->Unit (benchmark::kMicrosecond);
