/*
 * Tests the static gain curves built by makeCurve by passing linear levels through processDownward
 * and processUpward, which replace each level with its linear gain, and reading that gain back in
 * dB. Single-level cases are checked against closed-form values, the silence cutoff and the
 * hard/soft knee boundary. processBoth is checked bit for bit against each curve run alone. The
 * block curves, which use FastMath, are checked against the same curves computed in double with
 * the library functions.
 */
#include "support/GainCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
float fromDb (float dB) { return std::pow (10.0f, dB / 20.0f); }

// Takes the level in dB and returns the curve's gain in dB; with no reduction the gain is 1, which
// reads as 0 dB.
float downwardGainDb (const GainComputer& c, float levelDb)
{
    float x = fromDb (levelDb);
    c.processDownward (&x, 1);
    return 20.0f * std::log10 (x);
}

// Takes a linear level rather than dB, so that an exact zero and levels below the silence cutoff
// can be passed.
float upwardGainDb (const GainComputer& c, float level)
{
    float x = level;
    c.processUpward (&x, 1);
    return 20.0f * std::log10 (x);
}

struct CurveCase { bool upward; float threshold, ratio, knee, levelDb, expectedDb; const char* what; };
} // namespace

TEST (GainComputerTest, StaticCurvesAgainstClosedForm)
{
    // The soft-knee gain is (1 - 1/ratio)·d²/(2·knee), with d the dB into the knee: here 0.75 ·
    // 2.25 / 12 = 0.140625 dB.
    const float softAt = (1.0f - 1.0f / 4.0f) * (1.5f * 1.5f) / (2.0f * 6.0f); // 1.5 dB into a 6 dB knee
    // Worked cases: 100:1 at 0 dBFS is 12 dB over, keeps 0.12 dB of it and so cuts 11.88. Upward
    // 2:1 at -60 is 36 dB under, so it lifts 18. Upward 8:1 at -110 is taken as -100, which is 70
    // dB under -30; 70 · 0.875 = 61.25, then clamped to 60.
    const CurveCase cases[] = {
        { false, -12.0f, 4.0f, 0.0f, -12.0f, 0.0f, "hard knee at threshold" },
        { false, -12.0f, 4.0f, 0.0f, -11.0f, -0.75f, "one dB over at 4:1" },
        { false, -12.0f, 100.0f, 0.0f, 0.0f, -11.88f, "100:1 at full scale" },
        { false, -12.0f, 1.0f, 24.0f, 0.0f, 0.0f, "ratio 1" },
        { false, -12.0f, 4.0f, 6.0f, -12.0f, -0.75f * 9.0f / 12.0f, "soft knee at threshold" },
        { false, -12.0f, 4.0f, 6.0f, -9.0f, -2.25f, "soft knee upper edge meets the line" },
        { false, -12.0f, 4.0f, 6.0f, -15.0f, 0.0f, "soft knee lower edge" },
        { false, -12.0f, 4.0f, 6.0f, -13.5f, -softAt, "inside the soft knee" },
        { true, -24.0f, 2.0f, 0.0f, -60.0f, 18.0f, "upward 2:1, 36 dB under" },
        { true, -24.0f, 2.0f, 0.0f, -24.0f, 0.0f, "upward at threshold" },
        { true, -24.0f, 2.0f, 0.0f, -10.0f, 0.0f, "upward above threshold" },
        { true, -30.0f, 8.0f, 0.0f, -110.0f, 60.0f, "61.25 dB boost clamped to 60" },
        { true, -24.0f, 1.0f, 6.0f, -80.0f, 0.0f, "upward ratio 1" },
        { true, -24.0f, 2.0f, 6.0f, -21.0f, 0.0f, "upward soft knee upper edge" },
        { true, -24.0f, 2.0f, 6.0f, -27.0f, 1.5f, "upward soft knee lower edge meets the line" },
    };
    for (const auto& c : cases)
    {
        const auto gc = makeCurve (c.threshold, c.ratio, c.knee);
        // Only the upward helper takes a linear level, so only that branch converts from dB here.
        const float got = c.upward ? upwardGainDb (gc, fromDb (c.levelDb)) : downwardGainDb (gc, c.levelDb);
        EXPECT_NEAR (got, c.expectedDb, 0.01f) << c.what;
    }
}

TEST (GainComputerTest, SilenceGetsNoBoostButVeryQuietNoiseDoes)
{
    const auto up = makeCurve (-24.0f, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ (upwardGainDb (up, 0.0f), 0.0f);
    // 0.9e-10 lies below 1e-10 (-200 dBFS) and counts as silence, so it gets no boost. 1e-9 is
    // -180 dBFS, floored to -100, which is 76 dB under -24; at 2:1 that gives a 38 dB boost.
    EXPECT_FLOAT_EQ (upwardGainDb (up, 0.9e-10f), 0.0f);
    EXPECT_NEAR (upwardGainDb (up, 1.0e-9f), 38.0f, 0.01f) << "-180 dBFS is taken as -100";
}

TEST (GainComputerTest, KneeOfOneHundredthIsHard)
{
    // A knee of up to 0.01 dB acts as hard, giving exactly 0 dB at threshold; 0.011 already rounds
    // the corner and cuts a little there.
    const auto hard = makeCurve (-12.0f, 4.0f, 0.01f);
    const auto soft = makeCurve (-12.0f, 4.0f, 0.011f);
    EXPECT_FLOAT_EQ (downwardGainDb (hard, -12.0f), 0.0f);
    EXPECT_LT (downwardGainDb (soft, -12.0f), 0.0f);
}

TEST (GainComputerTest, BothCurvesAtOnceMatchEachCurveAlone)
{
    const auto up = makeCurve (-24.0f, 2.0f, 6.0f);
    const auto down = makeCurve (-12.0f, 4.0f, 24.0f);
    std::vector<float> levels;
    // The sweep starts at -250 dB, below the silence cutoff, and a final exact zero is appended,
    // so processBoth is also checked on levels that get no gain.
    for (float dB = -250.0f; dB <= 12.0f; dB += 0.37f)
        levels.push_back (fromDb (dB));
    levels.push_back (0.0f);

    // a and b take each curve alone, in place; processBoth reads levels and writes the two gains
    // to separate arrays, which must equal a and b exactly.
    std::vector<float> a = levels, b = levels, upBoth (levels.size()), downBoth (levels.size());
    up.processUpward (a.data(), (int) a.size());
    down.processDownward (b.data(), (int) b.size());
    GainComputer::processBoth (up, down, levels.data(), upBoth.data(), downBoth.data(), (int) levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        ASSERT_EQ (upBoth[i], a[i]) << i;
        ASSERT_EQ (downBoth[i], b[i]) << i;
        // Over every level, silence included, the upward gains never cut and the downward gains
        // never boost.
        ASSERT_GE (a[i], 1.0f);
        ASSERT_LE (b[i], 1.0f);
    }
}

// The block curves take their logarithms and powers from FastMath: against the same curves
// computed with std::log10 and std::exp in double, on a dense sweep of levels at hard and soft
// knees, they differ by less than 0.00003 dB (a residual more than 110 dB below the signal; the
// rounding of a level of -100 dB to float alone is 0.00001 dB).
TEST (GainComputerTest, BlockCurvesMatchTheLibraryMathWithinThreeHundredThousandthsOfADb)
{
    struct Setting { float threshold, ratio, knee; };
    // The settings cover hard and soft knees, a 100:1 ratio and a 72 dB knee wider than the
    // threshold's distance from full scale.
    const Setting settings[] = { { -12.0f, 4.0f, 24.0f }, { -24.0f, 2.0f, 6.0f }, { -12.0f, 100.0f, 0.0f }, { -30.0f, 8.0f, 72.0f } };
    for (const auto& setting : settings)
    {
        const auto c = makeCurve (setting.threshold, setting.ratio, setting.knee);
        std::vector<float> levels;
        for (double dB = -199.0; dB <= 60.0; dB += 0.0173)
            levels.push_back (static_cast<float> (std::pow (10.0, dB / 20.0)));
        std::vector<float> down = levels, up = levels, upGains (levels.size()), levelsDb (levels.size());
        c.processDownward (down.data(), (int) down.size());
        c.processUpward (up.data(), (int) up.size());
        // This overload leaves levels untouched and writes the gains and the levels in dB to
        // separate arrays; its gains must equal the in-place ones exactly.
        c.processUpward (levels.data(), upGains.data(), levelsDb.data(), (int) levels.size(), 0.0f);
        double worst = 0.0;
        for (size_t i = 0; i < levels.size(); ++i)
        {
            // The reference applies the same clamps as the curves: the level is floored at -100
            // dB, the reduction is capped at 100 dB and the boost at 60 dB.
            const double l = std::max (-100.0, 20.0 * std::log10 (static_cast<double> (levels[i])));
            const double reduction = std::min (c.downwardReductionDb (static_cast<float> (l)), 100.0f);
            const double boost = std::min (c.upwardBoostDb (static_cast<float> (l)), 60.0f);
            // The downward gain is floored at 1e-5 (-100 dB) before the log, so a zero gain cannot
            // produce minus infinity.
            worst = std::max (worst, std::abs (20.0 * std::log10 (std::max<double> (down[i], 1.0e-5)) + std::min (reduction, 100.0)));
            worst = std::max (worst, std::abs (20.0 * std::log10 (static_cast<double> (up[i])) - boost));
            ASSERT_EQ (upGains[i], up[i]) << i;
            if (levels[i] <= 1.0f) // above the edge given (0 dB) the level in dB is not needed
            {
                // The tolerance grows with the level once it exceeds 1 dB in magnitude; at -100 dB
                // it allows 0.01 dB.
                ASSERT_NEAR (levelsDb[i], l, 1.0e-4 * std::max (1.0, std::abs (l))) << i;
            }
        }
        EXPECT_LT (worst, 3.0e-5) << setting.threshold << " dB, " << setting.ratio << ":1, knee " << setting.knee;
    }
}
