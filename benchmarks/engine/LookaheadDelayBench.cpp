/*
 * Times the lookahead delay ring on both channels of the programme at two fixed delays, with the
 * ring sized once for 48 kHz by capacityFor.
 */
#include "BenchSupport.h"
#include "engine/LookaheadDelay.h"

namespace
{
// Both channels through the 20 ms ring at a steady delay.
void lookaheadDelay (benchmark::State& state, float delayMs)
{
    const auto source = Bench::programme();
    LookaheadDelay delay;
    delay.prepare (LookaheadDelay::capacityFor (Bench::rate));
    // The delay is taken in whole samples and truncated: 5.1 ms gives about 244.8, so 244 samples,
    // and 20 ms gives 960.
    delay.setDelay (static_cast<int> (Bench::rate * static_cast<double> (delayMs) * 0.001));

    juce::AudioBuffer<float> block (2, Bench::blockSize);
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 Bench::copyBlock (source, start, block);
                                 delay.process (block.getArrayOfWritePointers(), 2, Bench::blockSize);
                             });
        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (lookaheadDelay, 5_1ms, 5.1f)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (lookaheadDelay, 20ms, 20.0f)->Unit (benchmark::kMicrosecond);
