/*
 * Times the whole engine through its generic set interface on one second of the shared programme,
 * one run per captured Setup, including small host blocks and the stereo link and mid/side
 * options. Each run applies every setting as a float and prepares at the chosen block size. Each
 * iteration then copies and processes every whole block under a denormal flush, with engine state
 * carried across iterations. The real-time counter is given the block size so that it counts only
 * the audio actually processed.
 */
#include "BenchSupport.h"
#include "engine/FlushDenormals.h"
#include "support/EngineFixture.h"

namespace
{
struct Setup
{
    int detector, oversampling, clip;
    bool autoGain;
    // Setup is filled positionally, so a capture that sets any stereo field must repeat the block
    // size before it, as the later captures do with Bench::blockSize.
    int blockSize = Bench::blockSize;
    // The stereo controls: the linked level by the loudest channel (0), the mean (1) or the
    // level of the sum (2); LINK; left/right (0) or mid/side (1).
    int linkedBy = 0;
    float link = 1.0f;
    int stereo = 0;
};

void runEngine (benchmark::State& state, Setup setup)
{
    auto engine = makeDefaultEngine();
    engine->set (EngineSetting::lookahead, 5.1f);
    engine->set (EngineSetting::detectorMode, static_cast<float> (setup.detector));
    engine->set (EngineSetting::oversampling, static_cast<float> (setup.oversampling));
    engine->set (EngineSetting::clipMode, static_cast<float> (setup.clip));
    engine->set (EngineSetting::autoGain, setup.autoGain ? 1.0f : 0.0f);
    engine->set (EngineSetting::linkedDetection, static_cast<float> (setup.linkedBy));
    engine->set (EngineSetting::link, setup.link);
    engine->set (EngineSetting::stereoMode, static_cast<float> (setup.stereo));
    // Prepared after all settings, with the same block size the loop hands over.
    engine->prepare (Bench::rate, setup.blockSize);

    const auto source = Bench::programme();
    juce::AudioBuffer<float> block (2, setup.blockSize);
    for (auto _ : state)
    {
        // At 512 samples this is 93 blocks with the last 384 samples skipped; at 64 samples it is
        // 750 blocks covering all 48000.
        Bench::forEachBlock (setup.blockSize, [&] (int start)
                             {
                                 Bench::copyBlock (source, start, block);
                                 FlushDenormals noDenormals; // as the processor runs each block
                                 engine->process (block);
                             });
        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }
    // With the block size passed, the counter takes 0.992 s per iteration at 512 and exactly 1.0 s
    // at 64.
    Bench::reportRealtime (state, setup.blockSize);
}
} // namespace

BENCHMARK_CAPTURE (runEngine, defaults, Setup { 1, 0, 0, false })->Unit (benchmark::kMillisecond);
// Small host blocks: what each block costs besides its samples.
BENCHMARK_CAPTURE (runEngine, defaults_64_sample_blocks, Setup { 1, 0, 0, false, 64 })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, rms, Setup { 0, 0, 0, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, loud, Setup { 2, 0, 0, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, soft_clip, Setup { 1, 0, 1, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, os2x_soft_clip, Setup { 1, 1, 1, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, os4x_soft_clip, Setup { 1, 2, 1, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, os8x_soft_clip, Setup { 1, 3, 1, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, os8x_hard_clip, Setup { 1, 3, 2, false })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, auto_gain, Setup { 1, 0, 0, true })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, worst_loud_os8x_soft_auto, Setup { 2, 3, 1, true })->Unit (benchmark::kMillisecond);
// The linked level of the channels' sum: one detection path, as sessions saved before it had a choice.
BENCHMARK_CAPTURE (runEngine, linked_by_sum, Setup { 1, 0, 0, false, Bench::blockSize, 2 })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, link_50, Setup { 1, 0, 0, false, Bench::blockSize, 0, 0.5f })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, mid_side_link_0, Setup { 1, 0, 0, false, Bench::blockSize, 0, 0.0f, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (runEngine, mid_side_linked, Setup { 1, 0, 0, false, Bench::blockSize, 0, 1.0f, 1 })->Unit (benchmark::kMillisecond);
