#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::AudioBuffer<float> sine (int channels, int n, double rate, double hz, float amplitude)
{
    return TestSignals::make (channels, n, [=] (int, int i)
                              { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate); });
}

std::unique_ptr<DynamicsEngine> neutralEngine (double rate, int block, float makeup = 1.0f)
{
    auto engine = makeDefaultEngine();
    makeDynamicsNeutral (*engine);
    engine->setMakeupGain (makeup); // set before prepare: in force from the start, no glide
    engine->prepare (rate, block);
    return engine;
}
} // namespace

TEST (LoudnessReadout, SilenceReadsMinus120Point691AfterTheFirstBlock)
{
    auto engine = neutralEngine (48000.0, 512);
    EXPECT_FLOAT_EQ (engine->feed.loudness.load(), -72.0f);
    juce::AudioBuffer<float> block (2, 512);
    for (int b = 0; b < 5; ++b)
    {
        block.clear();
        engine->process (block);
        EXPECT_NEAR (engine->feed.loudness.load(), -120.691f, 1e-3f);
    }
}

TEST (LoudnessReadout, FullScaleStereoSineSettlesNearZeroLufs)
{
    auto engine = neutralEngine (48000.0, 512);
    auto buffer = sine (2, 48000 * 10, 48000.0, 997.0, 1.0f);
    processInBlocks (*engine, buffer, 512);
    EXPECT_NEAR (engine->feed.loudness.load(), 0.0f, 0.2f);
}

TEST (LoudnessReadout, JumpsWhenBelowMinus70ThenSmooths)
{
    auto engine = neutralEngine (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    engine->process (block); // silence: -120.691

    auto loud = sine (2, 512, 48000.0, 997.0, 1.0f);
    engine->process (loud);
    const float first = engine->feed.loudness.load();
    // One block of a full-scale sine in an otherwise empty 3-second window.
    const float expectedFirst = -3.01f + 10.0f * std::log10 (0.5f * (512.0f + 1.0f) / 144000.0f) + 3.01f;
    EXPECT_NEAR (first, expectedFirst, 1.5f) << "jumps straight to the block's value";

    auto next = sine (2, 512, 48000.0, 997.0, 1.0f);
    engine->process (next);
    const float second = engine->feed.loudness.load();
    EXPECT_GT (second, first);
    EXPECT_LT (second - first, 0.5f) << "moves about 1.1 percent of the way per block";
}

TEST (LoudnessMeterTest, SumsNeverGoNegativeAfterLoudThenSilence)
{
    LoudnessMeter meter;
    meter.prepare (8000.0);
    EXPECT_EQ (meter.getWindow(), 24000);
    juce::AudioBuffer<double> block (2, 400);
    juce::Random random (11);
    for (int b = 0; b < 200; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 400; ++i)
                block.setSample (ch, i, b < 60 ? (random.nextDouble() * 2.0 - 1.0) * 0.99 : 0.0);
        meter.process (block, 2, 400);
        ASSERT_GE (meter.getRunningSum (0), 0.0);
        ASSERT_GE (meter.getRunningSum (1), 0.0);
        ASSERT_FALSE (std::isnan (block.getSample (0, 399)));
    }
    EXPECT_EQ (block.getSample (0, 399), 0.0);
}

TEST (AutoGainTest, WindowAndPeriodSamples)
{
    AutoGain a;
    a.prepare (48000.0, 512);
    EXPECT_EQ (a.window, 36480);
    EXPECT_EQ (a.period, 2400);
    a.prepare (44100.0, 512);
    EXPECT_EQ (a.window, 33516);
    EXPECT_EQ (a.period, 2205);
}

TEST (AutoGainTest, RestoresTheLevelLostInProcessingThenFreezes)
{
    auto engine = neutralEngine (48000.0, 512, std::pow (10.0f, -6.0f / 20.0f)); // the processing lowers the level by 6 dB
    engine->setAutoGain (true);

    auto buffer = sine (2, 48000 * 3, 48000.0, 440.0, 0.5f);
    std::vector<float> amounts;
    TestSignals::inBlocks (buffer, 512, [&] (juce::AudioBuffer<float>& b)
                           {
                               engine->process (b);
                               amounts.push_back (engine->feed.autoGainAmount.load());
                           });

    EXPECT_NEAR (amounts[0], 6.0f, 0.05f) << "the first update restores the 6 dB";
    for (float a : amounts)
        ASSERT_LE (std::abs (a), 24.0f);
    // 0.76 s after the trigger the amount stays where it is.
    const size_t frozen = 36480 / 512 + 2;
    for (size_t i = frozen; i < amounts.size(); ++i)
        ASSERT_EQ (amounts[i], amounts[frozen]) << i;
    EXPECT_GT (amounts[frozen], 0.0f);
}

TEST (AutoGainTest, AmountIsLimitedToTwentyFourDecibels)
{
    auto engine = neutralEngine (44100.0, 256, std::pow (10.0f, -36.0f / 20.0f));
    engine->setAutoGain (true);
    auto buffer = sine (2, 44100, 44100.0, 440.0, 0.5f);
    std::vector<float> amounts;
    TestSignals::inBlocks (buffer, 256, [&] (juce::AudioBuffer<float>& b)
                           {
                               engine->process (b);
                               amounts.push_back (engine->feed.autoGainAmount.load());
                           });
    EXPECT_FLOAT_EQ (amounts.front(), 24.0f) << "36 dB asked for, 24 given";
    for (float a : amounts)
        ASSERT_LE (std::abs (a), 24.0f);
}

TEST (AutoGainTest, SwitchingOffGlidesBackToZero)
{
    auto engine = neutralEngine (48000.0, 512, 0.5f);
    engine->setAutoGain (true);
    auto buffer = sine (2, 4096, 48000.0, 440.0, 0.5f);
    processInBlocks (*engine, buffer, 512);
    EXPECT_GT (engine->feed.autoGainAmount.load(), 1.0f);

    // The readout shows 0 dB at once; the audio glides there over the 50 ms update period and
    // then carries the makeup alone, exactly.
    engine->setAutoGain (false);
    auto next = sine (2, 4096, 48000.0, 440.0, 0.5f);
    processInBlocks (*engine, next, 512);
    EXPECT_EQ (engine->feed.autoGainAmount.load(), 0.0f);
    const auto expected = [] (int i) { return 0.5f * 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 48000.0); };
    EXPECT_GT (std::abs (next.getSample (0, 20)), std::abs (expected (20)) * 1.05f) << "still gliding";
    for (int i = 2400; i < 4096; ++i)
        ASSERT_NEAR (next.getSample (0, i), expected (i), 1e-5f) << i;
}

TEST (MeterFeedTest, RecordsAreCompletedEvery800SamplesAt48k)
{
    auto engine = neutralEngine (48000.0, 2048);
    auto& history = engine->feed.waveform;
    EXPECT_EQ (history.getSamplesPerPoint(), 800);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    engine->process (block);
    EXPECT_EQ (history.getWriteIndex(), 0);
    engine->process (block);
    EXPECT_EQ (history.getWriteIndex(), 1);

    auto other = neutralEngine (48000.0, 2048);
    juce::AudioBuffer<float> big (2, 2048);
    big.clear();
    other->process (big);
    EXPECT_EQ (other->feed.waveform.getWriteIndex(), 2);
    EXPECT_EQ (other->feed.waveform.getSamplesSoFar(), 448);

    auto rates = neutralEngine (44100.0, 64);
    EXPECT_EQ (rates->feed.waveform.getSamplesPerPoint(), 735);
    auto high = neutralEngine (96000.0, 64);
    EXPECT_EQ (high->feed.waveform.getSamplesPerPoint(), 1600);
}

TEST (MeterFeedTest, RecordValuesAndClamps)
{
    WaveformHistory history;
    history.prepare (48000.0);
    std::vector<float> loudIn (800, 4.0f), quietOut (800, 0.0f), half (800, 0.5f), one (800, 1.0f), boost (800, 2.0f);
    const float* in[1] = { loudIn.data() };
    const float* out[1] = { quietOut.data() };
    history.push (in, out, 1, half.data(), boost.data(), 12.0f, 800);

    const float* square[1] = { one.data() };
    history.push (square, square, 1, one.data(), one.data(), -200.0f, 800);

    std::vector<WaveformPoint> points (WaveformHistory::pointCount);
    history.copyOldestFirst (points.data());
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
    EXPECT_FLOAT_EQ (engine->feed.gainReduction.load(), 1.0f);
    EXPECT_FLOAT_EQ (engine->feed.gainIncrease.load(), 1.0f);
}

TEST (MeterFeedTest, ScalarsPerBlockAndMonoRepeatsChannelZero)
{
    auto engine = makeDefaultEngine();
    engine->setInputGain (2.0f);
    engine->prepare (48000.0, 256);
    auto buffer = sine (1, 256, 48000.0, 750.0, 0.4f);
    engine->process (buffer);
    EXPECT_NEAR (engine->feed.inputPeak[0].load(), 0.8f, 1e-3f);
    EXPECT_EQ (engine->feed.inputPeak[1].load(), engine->feed.inputPeak[0].load());
    EXPECT_NEAR (engine->feed.inputRms[0].load(), 0.8f / std::sqrt (2.0f), 1e-3f);
    EXPECT_EQ (engine->feed.outputRms[1].load(), engine->feed.outputRms[0].load());

    const float* down = engine->getDownwardGains();
    const float* up = engine->getUpwardGains();
    EXPECT_EQ (engine->feed.gainReduction.load(), *std::min_element (down, down + 256));
    EXPECT_EQ (engine->feed.gainIncrease.load(), *std::max_element (up, up + 256));
    EXPECT_LT (engine->feed.gainReduction.load(), 1.0f);
}
