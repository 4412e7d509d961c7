#include "BenchSupport.h"
#include "engine/MixStage.h"

namespace
{
// The dry copy and the blend, at a fixed half mix or with the mix always gliding (a new target
// every block, inside the 20 ms glide), which takes the per-sample path.
void mixStage (benchmark::State& state, bool gliding)
{
    const auto source = Bench::programme();
    MixStage mix;
    mix.setGlide (static_cast<int> (0.02 * Bench::rate));
    mix.prepare (Bench::blockSize);
    mix.setMix (0.5f);

    juce::AudioBuffer<float> block (2, Bench::blockSize);
    bool high = false;
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 if (gliding)
                                 {
                                     high = ! high;
                                     mix.setMixTarget (high ? 0.75f : 0.25f);
                                 }
                                 Bench::copyBlock (source, start, block);
                                 mix.storeDry (block.getArrayOfReadPointers(), 2, Bench::blockSize);
                                 mix.mixInto (block.getArrayOfWritePointers(), 2, Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (mixStage, half, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (mixStage, gliding, true)->Unit (benchmark::kMicrosecond);
