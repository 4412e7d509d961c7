#include "BenchSupport.h"
#include "engine/Oversampler.h"

namespace
{
// Stereo up to the top rate and straight back down: the filters alone, without the gain stage
// that runs in between in the engine.
void oversampler (benchmark::State& state, int numStages)
{
    const auto source = Bench::programme();
    Oversampler os (numStages);
    os.prepare (Bench::blockSize, 2);

    juce::AudioBuffer<float> block (2, Bench::blockSize);
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 Bench::copyBlock (source, start, block);
                                 float* const* top = os.processUp (block.getArrayOfReadPointers(), 2, Bench::blockSize);
                                 benchmark::DoNotOptimize (top);
                                 os.processDown (block.getArrayOfWritePointers(), 2, Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (oversampler, 2x, 1)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (oversampler, 4x, 2)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (oversampler, 8x, 3)->Unit (benchmark::kMicrosecond);
