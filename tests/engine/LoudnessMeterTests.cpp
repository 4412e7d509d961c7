#include "engine/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>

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
