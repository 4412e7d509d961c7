/*
 * Checks what the engine publishes to its meter feed, namely the loudness readout, the per-block
 * peak, RMS and gain scalars, and the waveform history of records. Each test builds an engine from
 * the fixture, pushes blocks through `process`, and reads the feed's atomics or copies the history
 * out oldest first. One pair of engines gets the same audio in different block sizes to show that
 * the readout does not depend on how the host splits it. The history is also driven directly
 * through `push` to pin down clamping and the silence floor.
 */
#include "engine/EngineView.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST (LoudnessReadout, SilenceReadsMinus120Point691AfterTheFirstBlock)
{
    auto engine = makeNeutralEngine (48000.0, 512);
    // Before any block is processed the readout holds -72, not the silence value it takes after
    // the first block.
    EXPECT_FLOAT_EQ (engine->feed.loudness.load(), -72.0f);
    juce::AudioBuffer<float> block (2, 512);
    for (int b = 0; b < 5; ++b)
    {
        // Clearing on every pass keeps each block digital silence, so the readout must stay put
        // across all five blocks.
        block.clear();
        engine->process (block);
        EXPECT_NEAR (engine->feed.loudness.load(), -120.691f, 1e-3f);
    }
}

TEST (LoudnessReadout, FullScaleStereoSineSettlesNearZeroLufs)
{
    auto engine = makeNeutralEngine (48000.0, 512);
    // Ten seconds at 48 kHz is far longer than the 3-second window used below, so the readout has
    // settled by the end.
    auto buffer = TestSignals::sine (2, 48000 * 10, 48000.0, 997.0, 1.0f);
    processInBlocks (*engine, buffer, 512);
    EXPECT_NEAR (engine->feed.loudness.load(), 0.0f, 0.2f);
}

TEST (LoudnessReadout, JumpsWhenBelowMinus70ThenSmooths)
{
    auto engine = makeNeutralEngine (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    engine->process (block); // silence: -120.691

    auto loud = TestSignals::sine (2, 512, 48000.0, 997.0, 1.0f);
    engine->process (loud);
    const float first = engine->feed.loudness.load();
    // One block of a full-scale sine in an otherwise empty 3-second window.
    const float expectedFirst = -3.01f + 10.0f * std::log10 (0.5f * (512.0f + 1.0f) / 144000.0f) + 3.01f;
    EXPECT_NEAR (first, expectedFirst, 1.5f) << "jumps straight to the block's value";

    auto next = TestSignals::sine (2, 512, 48000.0, 997.0, 1.0f);
    engine->process (next);
    const float second = engine->feed.loudness.load();
    EXPECT_GT (second, first);
    EXPECT_LT (second - first, 0.5f) << "moves about 1.1 percent of the way per block";
}

// Short host blocks are metered together: at 64-sample blocks the readout follows, a few blocks
// late, what it reads when the host sends the same audio in blocks of 256, and never leaves the
// range of the music's loudness on the way.
TEST (LoudnessReadout, ShortBlocksReadAsTheirGatheredRuns)
{
    auto signal = TestSignals::make (2, 256 * 150, [] (int ch, int i)
                                     { return (0.5f + 0.4f * std::sin (0.0003f * (float) i)) * std::sin (0.07f * (float) i + (float) ch); });
    auto longBlocks = makeNeutralEngine (48000.0, 256), shortBlocks = makeNeutralEngine (48000.0, 256);
    juce::AudioBuffer<float> a (signal), b (signal);
    for (int run = 0; run < 150; ++run)
    {
        // This view and the four 64-sample views below alias the same sample range of identical
        // copies, so both engines see exactly the same audio.
        juce::AudioBuffer<float> view (a.getArrayOfWritePointers(), 2, run * 256, 256);
        longBlocks->process (view);
        for (int part = 0; part < 4; ++part)
        {
            juce::AudioBuffer<float> small (b.getArrayOfWritePointers(), 2, run * 256 + part * 64, 64);
            shortBlocks->process (small);
            const float readout = shortBlocks->feed.loudness.load();
            ASSERT_TRUE (std::isfinite (readout));
            ASSERT_LT (readout, 0.0f);
        }
        // Only at run boundaries, after all four short blocks, must the two readouts agree. In
        // between, the short-block engine may lag.
        ASSERT_NEAR (shortBlocks->feed.loudness.load(), longBlocks->feed.loudness.load(), 1.0e-4f) << "run " << run;
    }
}

TEST (MeterFeedTest, RecordsAreCompletedEvery800SamplesAt48k)
{
    auto engine = makeNeutralEngine (48000.0, 2048);
    auto& history = engine->feed.waveform;
    // Each record spans the rate divided by 60: 800 at 48 kHz, and 735 and 1600 at the two rates
    // checked below.
    EXPECT_EQ (history.getSamplesPerPoint(), 800);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    engine->process (block);
    // 512 samples do not yet fill an 800-sample record. The second block brings the total to 1024,
    // which completes one.
    EXPECT_EQ (history.getWriteIndex(), 0);
    engine->process (block);
    EXPECT_EQ (history.getWriteIndex(), 1);

    auto other = makeNeutralEngine (48000.0, 2048);
    juce::AudioBuffer<float> big (2, 2048);
    big.clear();
    other->process (big);
    EXPECT_EQ (other->feed.waveform.getWriteIndex(), 2);
    // 2048 samples fill two records (1600) and leave 448 counted toward the third.
    EXPECT_EQ (other->feed.waveform.getSamplesSoFar(), 448);

    auto rates = makeNeutralEngine (44100.0, 64);
    EXPECT_EQ (rates->feed.waveform.getSamplesPerPoint(), 735);
    auto high = makeNeutralEngine (96000.0, 64);
    EXPECT_EQ (high->feed.waveform.getSamplesPerPoint(), 1600);
}

TEST (MeterFeedTest, RecordValuesAndClamps)
{
    WaveformHistory history;
    history.prepare (48000.0);
    std::vector<float> loudIn (800, 4.0f), quietOut (800, 0.0f), half (800, 0.5f), one (800, 1.0f), boost (800, 2.0f);
    const float* in[1] = { loudIn.data() };
    const float* out[1] = { quietOut.data() };
    // The input of 4.0 is about +12 dBFS and the output of 0 sits at the -96 floor. Gains of 0.5
    // and 2 each come to about 6.02 dB. The loudness argument of 12 also exceeds +6 and is
    // clamped.
    history.push (in, out, 1, half.data(), boost.data(), 12.0f, 800);

    const float* square[1] = { one.data() };
    // A loudness of -200 is clamped up to the -96 floor. Unity gains give 0 dB of reduction and
    // increase.
    history.push (square, square, 1, one.data(), one.data(), -200.0f, 800);

    std::vector<WaveformPoint> points (WaveformHistory::pointCount);
    history.copyOldestFirst (points.data());
    // Copying oldest first puts the two pushed records in the last two slots, the newest last.
    const auto& a = points[WaveformHistory::pointCount - 2];
    const auto& b = points[WaveformHistory::pointCount - 1];
    EXPECT_FLOAT_EQ (a.inputLevel, 6.0f) << "+12 dBFS is clamped to +6";
    EXPECT_FLOAT_EQ (a.outputLevel, -96.0f);
    EXPECT_FLOAT_EQ (a.loudness, 6.0f);
    EXPECT_NEAR (a.reduction, 6.0206f, 1e-3f);
    EXPECT_NEAR (a.increase, 6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ (b.inputLevel, 0.0f);
    EXPECT_FLOAT_EQ (b.loudness, -96.0f);
    EXPECT_FLOAT_EQ (b.reduction, 0.0f);
    EXPECT_FLOAT_EQ (b.increase, 0.0f);
    EXPECT_FLOAT_EQ (points[0].inputLevel, -96.0f) << "untouched records read as silence";
    EXPECT_FLOAT_EQ (points[0].outputLevel, -96.0f);
    EXPECT_FLOAT_EQ (points[0].loudness, -96.0f);
    EXPECT_FLOAT_EQ (points[0].increase, 0.0f);
}

TEST (MeterFeedTest, SilenceGivesFloorLevelsAndNoGains)
{
    auto engine = makeDefaultEngine(); // the real curves: digital silence gets no boost
    engine->prepare (48000.0, 800);
    juce::AudioBuffer<float> block (2, 800);
    block.clear();
    engine->process (block);
    std::vector<WaveformPoint> points (WaveformHistory::pointCount);
    engine->feed.waveform.copyOldestFirst (points.data());
    const auto& p = points.back();
    EXPECT_FLOAT_EQ (p.inputLevel, -96.0f);
    EXPECT_FLOAT_EQ (p.outputLevel, -96.0f);
    EXPECT_FLOAT_EQ (p.reduction, 0.0f);
    EXPECT_FLOAT_EQ (p.increase, 0.0f);
    // The gain scalars are linear, so 1.0 means the block was neither reduced nor lifted.
    EXPECT_FLOAT_EQ (engine->feed.gainReduction.load(), 1.0f);
    EXPECT_FLOAT_EQ (engine->feed.gainIncrease.load(), 1.0f);
}

TEST (MeterFeedTest, ScalarsPerBlockAndMonoRepeatsChannelZero)
{
    auto engine = makeDefaultEngine();
    // An input gain of 2 turns the 0.4 sine into a 0.8 peak, with RMS 0.8/√2.
    engine->set (EngineSetting::inputGain, 2.0f);
    engine->prepare (48000.0, 256);
    // A one-channel buffer is used so that the feed's second channel must copy channel 0.
    auto buffer = TestSignals::sine (1, 256, 48000.0, 750.0, 0.4f);
    engine->process (buffer);
    EXPECT_NEAR (engine->feed.inputPeak[0].load(), 0.8f, 1e-3f);
    EXPECT_EQ (engine->feed.inputPeak[1].load(), engine->feed.inputPeak[0].load());
    EXPECT_NEAR (engine->feed.inputRms[0].load(), 0.8f / std::sqrt (2.0f), 1e-3f);
    EXPECT_EQ (engine->feed.outputRms[1].load(), engine->feed.outputRms[0].load());

    const float* down = EngineView (*engine).downwardGains();
    const float* up = EngineView (*engine).upwardGains();
    // Per block, the reduction scalar is the smallest downward gain and the increase scalar is the
    // largest upward gain.
    EXPECT_EQ (engine->feed.gainReduction.load(), *std::min_element (down, down + 256));
    EXPECT_EQ (engine->feed.gainIncrease.load(), *std::max_element (up, up + 256));
    EXPECT_LT (engine->feed.gainReduction.load(), 1.0f);
}
