/*
 * Checks GainBallistics' one-pole coefficients at 48 kHz. It then follows a gain that falls toward
 * 0.5 for 500 samples, is held once the target returns to 1, and is then released.
 */
#include "engine/GainBallistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST (Ballistics, CoefficientsAtFortyEightKilohertz)
{
    EXPECT_NEAR (GainBallistics::coefficientFor (1.0f, 48000.0), 0.0206, 1e-4);
    EXPECT_NEAR (GainBallistics::coefficientFor (144.0f, 48000.0), 0.000145, 1e-6);
    EXPECT_NEAR (GainBallistics::coefficientFor (0.005f, 48000.0), 0.9844, 1e-4);
}

TEST (Ballistics, HoldAfterAFallingStepThenRelease)
{
    GainBallistics b;
    b.prepare (48000.0);
    b.setTimes (1.0f, 144.0f, 5.1f);
    // 4.1 ms at 48 kHz is 196.8 samples, counted as 196.
    EXPECT_EQ (b.timing().holdSamples, 196) << "4.1 ms: what the lookahead leaves after the attack";

    std::vector<float> g (2000, 0.5f);
    std::fill (g.begin() + 500, g.end(), 1.0f);
    b.process (g.data(), (int) g.size());

    // The envelope starts at unity, so its first step covers the attack coefficient's share of the
    // 0.5 gap.
    EXPECT_NEAR (g[0], 1.0f - 0.5f * b.timing().attackCoefficient, 1e-6f);
    for (int i = 1; i < 500; ++i)
        ASSERT_LT (g[(size_t) i], g[(size_t) i - 1]) << "falls by the attack coefficient";
    const float held = g[499];
    for (int i = 500; i < 500 + 196; ++i)
        ASSERT_EQ (g[(size_t) i], held) << "held for the hold samples";
    EXPECT_NEAR (g[696], held + (1.0f - held) * b.timing().releaseCoefficient, 1e-6f);
    EXPECT_GT (g[1999], g[696]);
}
