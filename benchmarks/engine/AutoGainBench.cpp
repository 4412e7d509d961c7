#include "BenchSupport.h"
#include "engine/AutoGain.h"

#include <vector>

namespace
{
// One second after a trigger: measuring with an update every 50 ms, both meters running
// throughout. The processed side is the programme 6 dB down. With 'gliding' the
// correction is handed over per sample, as while the engine glides to a new amount.
void autoGain (benchmark::State& state, bool gliding)
{
    const auto source = Bench::programme();
    auto processed = source;
    processed.applyGain (0.5f);

    AutoGain gain;
    gain.prepare (Bench::rate, Bench::blockSize);
    gain.setActive (true);
    std::vector<float> factors ((size_t) Bench::blockSize);
    for (size_t i = 0; i < factors.size(); ++i)
        factors[i] = 1.0f + 0.5f * static_cast<float> (i) / static_cast<float> (factors.size());

    for (auto _ : state)
    {
        gain.retrigger();
        Bench::forEachBlock ([&] (int start)
                             {
                                 const float* input[2] = { source.getReadPointer (0, start), source.getReadPointer (1, start) };
                                 gain.measureInput (input, 2, Bench::blockSize);
                                 const float* output[2] = { processed.getReadPointer (0, start), processed.getReadPointer (1, start) };
                                 gain.measure (output, 2, Bench::blockSize, gliding ? factors.data() : nullptr, 1.0f);
                             });
        benchmark::DoNotOptimize (gain.correction());
    }
    Bench::reportRealtime (state);
}
} // namespace

BENCHMARK_CAPTURE (autoGain, after_trigger, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (autoGain, after_trigger_gliding, true)->Unit (benchmark::kMicrosecond);
