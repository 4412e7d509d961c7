#include "engine/EngineView.h"
#include "engine/AutoGain.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (AutoGainTest, StepSamples)
{
    AutoGain a;
    a.prepare (48000.0, 512);
    EXPECT_EQ (a.getStepSamples(), 2400);
    a.prepare (44100.0, 512);
    EXPECT_EQ (a.getStepSamples(), 2205);
}

namespace
{
std::vector<float> amountsPerBlock (DynamicsEngine& engine, juce::AudioBuffer<float> buffer, int block)
{
    std::vector<float> amounts;
    TestSignals::inBlocks (buffer, block, [&] (juce::AudioBuffer<float>& b)
                           {
                               engine.process (b);
                               amounts.push_back (engine.feed.autoGainAmount.load());
                           });
    return amounts;
}
} // namespace

TEST (AutoGainTest, RestoresTheLevelLostInProcessingThenHolds)
{
    auto engine = makeNeutralEngine (48000.0, 512, std::pow (10.0f, -6.0f / 20.0f)); // the processing lowers the level by 6 dB
    engine->set (EngineSetting::autoGain, 1.0f);
    const auto amounts = amountsPerBlock (*engine, TestSignals::sine (2, 48000 * 8, 48000.0, 440.0, 0.5f), 512);

    EXPECT_EQ (amounts[0], 0.0f) << "nothing to say before the first 50 ms";
    EXPECT_NEAR (amounts[5], 6.0f, 0.05f) << "the first update, 50 ms in, restores the 6 dB";
    for (float a : amounts)
        ASSERT_LE (std::abs (a), 24.0f);
    // Six seconds of programme after the trigger the amount stays where it is.
    const size_t held = (size_t) (6.1 * 48000 / 512);
    EXPECT_FALSE (EngineView (*engine).autoGainMeasuring());
    for (size_t i = held; i < amounts.size(); ++i)
        ASSERT_EQ (amounts[i], amounts[held]) << i;
    EXPECT_NEAR (amounts[held], 6.0f, 0.05f);
}

// Once the correction is held the meters rest; a trigger later measures exactly as the first one did.
TEST (AutoGainTest, AHeldCorrectionMeasuresNothingAndATriggerMeasuresAfresh)
{
    auto engine = makeNeutralEngine (48000.0, 512, std::pow (10.0f, -6.0f / 20.0f));
    engine->set (EngineSetting::autoGain, 1.0f);
    const auto buffer = TestSignals::sine (2, 48000 * 7, 48000.0, 440.0, 0.5f);
    const auto first = amountsPerBlock (*engine, buffer, 512);
    ASSERT_FALSE (EngineView (*engine).autoGainMeasuring()) << "seven seconds: enough programme heard";

    const double pre = EngineView (*engine).autoGainInputSum(), post = EngineView (*engine).autoGainOutputSum();
    amountsPerBlock (*engine, buffer, 512);
    EXPECT_EQ (EngineView (*engine).autoGainInputSum(), pre) << "the meters rest while the correction is held";
    EXPECT_EQ (EngineView (*engine).autoGainOutputSum(), post);
    EXPECT_EQ (engine->feed.autoGainAmount.load(), first.back());

    engine->retriggerAutoGain();
    const auto second = amountsPerBlock (*engine, buffer, 512);
    ASSERT_EQ (second.size(), first.size());
    for (size_t i = 5; i < first.size(); ++i) // from the first update on
        ASSERT_NEAR (second[i], first[i], 1.0e-4f) << "block " << i;
}

// Room tone before the programme: while only the room is heard it is all there is to measure; once
// the programme comes, the relative gate leaves the room out and the correction is the programme's.
TEST (AutoGainTest, RoomToneBeforeTheProgrammeCountsForNothingOnceTheProgrammeIsHeard)
{
    const double rate = 48000.0;
    // The default settings: the room tone is lifted by the upward stage, the programme held down
    // by the downward one, so the two ask for corrections of opposite sign.
    auto engineFor = [&]
    {
        auto engine = makeDefaultEngine();
        engine->set (EngineSetting::autoGain, 1.0f);
        engine->prepare (rate, 512);
        return engine;
    };
    auto plain = engineFor();
    auto programme = TestSignals::sine (2, (int) (rate * 4), rate, 440.0, 0.5f);
    const auto reference = amountsPerBlock (*plain, programme, 512);

    auto withRoom = engineFor();
    juce::AudioBuffer<float> room (2, (int) (rate * 3));
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < room.getNumSamples(); ++i)
            room.setSample (ch, i, 0.01f * (random.nextFloat() * 2.0f - 1.0f)); // about -45 dBFS RMS
    const auto roomAmounts = amountsPerBlock (*withRoom, room, 512);
    EXPECT_LT (roomAmounts.back(), -3.0f) << "the lifted room tone alone asks for less gain";
    EXPECT_GT (reference.back(), 0.0f) << "the held-down programme asks for more";
    amountsPerBlock (*withRoom, room, 512);
    EXPECT_TRUE (EngineView (*withRoom).autoGainMeasuring()) << "three seconds of room tone are not enough programme";
    const auto amounts = amountsPerBlock (*withRoom, programme, 512);
    EXPECT_NEAR (amounts.back(), reference.back(), 0.1f);
}

TEST (AutoGainTest, AmountIsLimitedToTwentyFourDecibels)
{
    auto engine = makeNeutralEngine (44100.0, 256, std::pow (10.0f, -36.0f / 20.0f));
    engine->set (EngineSetting::autoGain, 1.0f);
    const auto amounts = amountsPerBlock (*engine, TestSignals::sine (2, 44100, 44100.0, 440.0, 0.5f), 256);
    EXPECT_FLOAT_EQ (amounts.back(), 24.0f) << "36 dB asked for, 24 given";
    for (float a : amounts)
        ASSERT_LE (std::abs (a), 24.0f);
}

TEST (AutoGainTest, SwitchingOffGlidesBackToZero)
{
    auto engine = makeNeutralEngine (48000.0, 512, 0.5f);
    engine->set (EngineSetting::autoGain, 1.0f);
    auto buffer = TestSignals::sine (2, 4096, 48000.0, 440.0, 0.5f);
    processInBlocks (*engine, buffer, 512);
    EXPECT_GT (engine->feed.autoGainAmount.load(), 1.0f);

    // The readout shows 0 dB at once; the audio glides there over the 50 ms update period and
    // then carries the makeup alone, exactly.
    engine->set (EngineSetting::autoGain, 0.0f);
    auto next = TestSignals::sine (2, 4096, 48000.0, 440.0, 0.5f);
    processInBlocks (*engine, next, 512);
    EXPECT_EQ (engine->feed.autoGainAmount.load(), 0.0f);
    const auto expected = [] (int i) { return 0.5f * 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 48000.0); };
    EXPECT_GT (std::abs (next.getSample (0, 20)), std::abs (expected (20)) * 1.05f) << "still gliding";
    for (int i = 2400; i < 4096; ++i)
        ASSERT_NEAR (next.getSample (0, i), expected (i), 1e-5f) << i;
}
