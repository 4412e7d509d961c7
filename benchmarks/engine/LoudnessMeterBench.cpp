#include "BenchSupport.h"
#include "engine/LoudnessMeter.h"

namespace
{
// The K-weighted 3-second mean square of both channels, the way the loudness readout asks for it.
void loudnessMeter (benchmark::State& state, int numChannels)
{
    const auto source = Bench::programme();
    LoudnessMeter meter;
    meter.prepare (Bench::rate);

    juce::AudioBuffer<double> block (numChannels, Bench::blockSize);
    double meanSquare = 0.0;
    for (auto _ : state)
    {
        Bench::forEachBlock ([&] (int start)
                             {
                                 Bench::copyBlock (source, start, block);
                                 meanSquare += meter.processMeanSquare (block, numChannels, Bench::blockSize);
                             });
        benchmark::DoNotOptimize (meanSquare);
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (loudnessMeter, stereo, 2)->Unit (benchmark::kMicrosecond);
