#include "engine/AutoGain.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
    auto engine = makeNeutralEngine (48000.0, 512, std::pow (10.0f, -6.0f / 20.0f)); // the processing lowers the level by 6 dB
    engine->setAutoGain (true);

    auto buffer = TestSignals::sine (2, 48000 * 3, 48000.0, 440.0, 0.5f);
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

// Once the correction is held the meters rest; a trigger later measures exactly as the first one did.
TEST (AutoGainTest, AHeldCorrectionMeasuresNothingAndATriggerMeasuresAfresh)
{
    auto engine = makeNeutralEngine (48000.0, 512, std::pow (10.0f, -6.0f / 20.0f));
    engine->setAutoGain (true);
    auto buffer = TestSignals::sine (2, 48000 * 2, 48000.0, 440.0, 0.5f);
    auto run = [&] (std::vector<float>& amounts)
    {
        auto copy = buffer;
        TestSignals::inBlocks (copy, 512, [&] (juce::AudioBuffer<float>& b)
                               {
                                   engine->process (b);
                                   amounts.push_back (engine->feed.autoGainAmount.load());
                               });
    };
    std::vector<float> first, second;
    run (first);
    ASSERT_FALSE (engine->autoGain.measuring()) << "two seconds: the 0.76 s window is over";

    const double pre = engine->autoGain.preMeter.getRunningSum (0), post = engine->autoGain.postMeter.getRunningSum (0);
    auto more = buffer;
    TestSignals::inBlocks (more, 512, [&] (juce::AudioBuffer<float>& b) { engine->process (b); });
    EXPECT_EQ (engine->autoGain.preMeter.getRunningSum (0), pre) << "the meters rest while the correction is held";
    EXPECT_EQ (engine->autoGain.postMeter.getRunningSum (0), post);
    EXPECT_EQ (engine->feed.autoGainAmount.load(), first.back());

    engine->retriggerAutoGain();
    run (second);
    ASSERT_EQ (second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_NEAR (second[i], first[i], 1.0e-4f) << "block " << i;
}

TEST (AutoGainTest, AmountIsLimitedToTwentyFourDecibels)
{
    auto engine = makeNeutralEngine (44100.0, 256, std::pow (10.0f, -36.0f / 20.0f));
    engine->setAutoGain (true);
    auto buffer = TestSignals::sine (2, 44100, 44100.0, 440.0, 0.5f);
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
    auto engine = makeNeutralEngine (48000.0, 512, 0.5f);
    engine->setAutoGain (true);
    auto buffer = TestSignals::sine (2, 4096, 48000.0, 440.0, 0.5f);
    processInBlocks (*engine, buffer, 512);
    EXPECT_GT (engine->feed.autoGainAmount.load(), 1.0f);

    // The readout shows 0 dB at once; the audio glides there over the 50 ms update period and
    // then carries the makeup alone, exactly.
    engine->setAutoGain (false);
    auto next = TestSignals::sine (2, 4096, 48000.0, 440.0, 0.5f);
    processInBlocks (*engine, next, 512);
    EXPECT_EQ (engine->feed.autoGainAmount.load(), 0.0f);
    const auto expected = [] (int i) { return 0.5f * 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 48000.0); };
    EXPECT_GT (std::abs (next.getSample (0, 20)), std::abs (expected (20)) * 1.05f) << "still gliding";
    for (int i = 2400; i < 4096; ++i)
        ASSERT_NEAR (next.getSample (0, i), expected (i), 1e-5f) << i;
}
