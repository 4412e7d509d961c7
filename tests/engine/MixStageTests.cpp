/*
 * Tests how the mix stage blends the processed signal with a dry copy. `storeDry` keeps the dry
 * block, and `mixInto` then overwrites the processed buffer with mix·processed + (1 − mix)·dry, so
 * `storeDry` must come before `mixInto` on each block. Mix values outside 0 to 1 are clamped. At
 * fully processed the dry copy does not enter the output at all. A new target set with
 * `setMixTarget` glides at a fixed step per sample, set by the glide length, and can reverse
 * mid-glide without a jump.
 */
#include "engine/MixStage.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

// What a mix makes of a processed sample and a dry one.
static float blend (float m, float processed, float drySample)
{
    // Only sample 0 is of interest. The rest of each 16-sample buffer is zero, so the result is
    // the blend of exactly the two values passed in.
    MixStage mix;
    mix.prepare (16);
    mix.setMix (m);
    juce::AudioBuffer<float> dry (1, 16), wet (1, 16);
    dry.clear();
    wet.clear();
    dry.setSample (0, 0, drySample);
    wet.setSample (0, 0, processed);
    mix.storeDry (dry.getArrayOfReadPointers(), 1, 16);
    mix.mixInto (wet.getArrayOfWritePointers(), 1, 16);
    return wet.getSample (0, 0);
}

TEST (MixStage, GainsFollowTheMix)
{
    for (float m : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        EXPECT_FLOAT_EQ (blend (m, 1.0f, 0.0f), m) << "the processed share";
        EXPECT_FLOAT_EQ (blend (m, 0.0f, 1.0f), 1.0f - m) << "the dry share";
    }
    // Mix values are clamped to 0..1: 1.5 acts as 1 and -1 acts as 0.
    EXPECT_FLOAT_EQ (blend (1.5f, 1.0f, 0.0f), 1.0f) << "above 1: fully processed";
    EXPECT_FLOAT_EQ (blend (1.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ (blend (-1.0f, 0.0f, 1.0f), 1.0f) << "below 0: dry";
}

TEST (MixStage, BlendsProcessedWithTheStoredDryCopy)
{
    MixStage mix;
    mix.prepare (64);
    auto dry = TestSignals::make (2, 64, TestSignals::ramp);
    // The dry copy is stored once and then reused for all three mix values, since `mixInto` does
    // not consume it.
    mix.storeDry (dry.getArrayOfReadPointers(), 2, 64);

    for (float m : { 0.0f, 0.3f, 0.5f })
    {
        mix.setMix (m);
        auto wet = TestSignals::make (2, 64, [] (int ch, int i) { return 0.25f * TestSignals::ramp (1 - ch, i); });
        const auto processed = wet;
        mix.mixInto (wet.getArrayOfWritePointers(), 2, 64);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_NEAR (wet.getSample (ch, i), m * processed.getSample (ch, i) + (1.0f - m) * dry.getSample (ch, i), 1e-7f);
    }
}

TEST (MixStage, FullyWetIsBitExact)
{
    MixStage mix;
    mix.prepare (8);
    // The mix is never set here, so this relies on the default being fully processed. An infinite
    // dry sample would poison even a zero-weighted dry term (inf·0 is NaN), so equal output shows
    // the dry copy is skipped outright.
    auto dry = TestSignals::make (2, 8, [] (int, int) { return std::numeric_limits<float>::infinity(); });
    mix.storeDry (dry.getArrayOfReadPointers(), 2, 8);
    auto wet = TestSignals::make (2, 8, TestSignals::ramp);
    const auto before = wet;
    mix.mixInto (wet.getArrayOfWritePointers(), 2, 8);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ (wet.getSample (1, i), before.getSample (1, i));
}

// The mix glides to a new value over the glide length; a new value arriving mid-glide turns the
// glide round from where it has got to, without a jump.
TEST (MixStage, MixGlidesAndTurnsRoundWithoutAJump)
{
    MixStage mix;
    // A glide of 100 samples moves the mix by 0.01 per sample, which is where the 0.0101 step
    // bound below comes from.
    mix.setGlide (100);
    mix.prepare (64);
    mix.setMix (1.0f);
    auto dry = TestSignals::make (2, 64, [] (int, int) { return 1.0f; });
    std::vector<float> out; // with processed 0 and dry 1, the output is 1 - mix
    auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            mix.storeDry (dry.getArrayOfReadPointers(), 2, 64);
            auto wet = TestSignals::make (2, 64, [] (int, int) { return 0.0f; });
            mix.mixInto (wet.getArrayOfWritePointers(), 2, 64);
            for (int i = 0; i < 64; ++i)
                out.push_back (wet.getSample (0, i));
        }
    };
    // Starting from mix 1, the first 64 samples glide toward 0: the mix reaches 0.36, so the
    // output 1 − mix reads 0.64.
    mix.setMixTarget (0.0f);
    run (1);
    mix.setMixTarget (1.0f); // mid-glide
    // Four more blocks, 256 samples, are more than the 36 steps needed to climb back, so the
    // output ends at exactly 0.
    run (4);
    EXPECT_NEAR (out[63], 0.64f, 1e-4f) << "64 of 100 steps towards dry";
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_LE (std::abs (out[i] - out[i - 1]), 0.0101f) << i;
    EXPECT_EQ (out.back(), 0.0f) << "back at fully processed, exactly";
}
