/*
 * Times the whole engine on one second of synthetic stereo at 48 kHz in 512-sample blocks, one run
 * per captured Setup. runEngine configures a fresh engine through its setters, prepares it and
 * builds the material once outside the timed loop. Each iteration then copies and processes every
 * whole block, and the engine is not reset between iterations, so its state carries over.
 */
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct Setup { int detector, oversampling, clip; bool autoGain; };

void runEngine (benchmark::State& state, Setup setup)
{
    auto engine = makeDefaultEngine();
    engine->setLookahead (5.1f);
    engine->setDetectorMode (setup.detector);
    engine->setOversampling (setup.oversampling);
    // clip 0 turns the clipper off; 1 enables it with mode 0 and 2 enables it with mode 1.
    engine->setClipper (setup.clip != 0, setup.clip == 1 ? 0 : 1);
    engine->setAutoGain (setup.autoGain);
    // Prepared last, after every setting, with the same block size the loop hands over.
    engine->prepare (rate, blockSize);

    // One second of programme-like material: a chord with a slow level swing and some noise.
    const int length = static_cast<int> (rate);
    juce::AudioBuffer<float> source (2, length);
    juce::Random random (1);
    for (int i = 0; i < length; ++i)
    {
        // The swing runs at 0.5 Hz: at sample 0 it is 0.1 + 0.9 * 0.5 = 0.55, at 0.5 s it peaks at
        // 1.0, and by the end it is back near 0.55.
        const float swing = 0.1f + 0.9f * (0.5f + 0.5f * std::sin (6.2831853f * 0.5f * (float) i / (float) rate));
        const float chord = std::sin (0.0144f * (float) i) + 0.5f * std::sin (0.0216f * (float) i);
        // The left channel carries the chord at 0.5 and the right at 0.45, each with its own noise
        // in about plus or minus 0.025.
        source.setSample (0, i, swing * (0.5f * chord + 0.05f * (random.nextFloat() - 0.5f)));
        source.setSample (1, i, swing * (0.45f * chord + 0.05f * (random.nextFloat() - 0.5f)));
    }

    juce::AudioBuffer<float> block (2, blockSize);
    for (auto _ : state)
    {
        for (int start = 0; start + blockSize <= length; start += blockSize)
        {
            block.copyFrom (0, 0, source, 0, start, blockSize);
            block.copyFrom (1, 0, source, 1, start, blockSize);
            engine->process (block);
        }
        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }
    // Each iteration is (almost exactly) one second of audio.
    const double secondsPerIteration = (length / blockSize) * blockSize / rate;
    // kIsIterationInvariantRate multiplies the value by the iterations and divides by the elapsed
    // time, giving audio seconds per second of wall time; 48000 / 512 leaves 93 whole blocks, 93 *
    // 512 / 48000 = 0.992 s.
    state.counters["x_realtime"] = benchmark::Counter (secondsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK_CAPTURE (runEngine, defaults, Setup { 1, 0, 0, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, rms, Setup { 0, 0, 0, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, loud, Setup { 2, 0, 0, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, soft_clip, Setup { 1, 0, 1, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, os2x_soft_clip, Setup { 1, 1, 1, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, os4x_soft_clip, Setup { 1, 2, 1, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, os8x_soft_clip, Setup { 1, 3, 1, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, os8x_hard_clip, Setup { 1, 3, 2, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, auto_gain, Setup { 1, 0, 0, true })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, worst_loud_os8x_soft_auto, Setup { 2, 3, 1, true })->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
