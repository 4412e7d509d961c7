#include "BenchSupport.h"
#include "engine/Clipper.h"

namespace
{
// The programme pushed about 6 dB over the ceiling on its peaks, so that the curve is worked.
void clipper (benchmark::State& state, int mode)
{
    auto source = Bench::programme();
    source.applyGain (2.5f);

    juce::AudioBuffer<float> block (2, Bench::blockSize);
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 Bench::copyBlock (source, start, block);
                                 Clipper::process (mode, block.getArrayOfWritePointers(), 2, Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (clipper, soft, static_cast<int> (Clipper::soft))->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (clipper, hard, static_cast<int> (Clipper::hard))->Unit (benchmark::kMicrosecond);
