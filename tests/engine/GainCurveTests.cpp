/*
 * Builds GainComputer curves by writing threshold, ratio and knee directly and calling update,
 * then checks them against the same closed-form cases, silence cutoff and knee boundary as the
 * curve tests that use makeCurve. It also drives GainBallistics through its public fields,
 * setHoldFromLookahead and update. Clipper's hard and soft modes are run on a scaled 1 kHz sine
 * and on a dense ramp against double-precision tanh.
 */
#include "engine/GainBallistics.h"
#include "engine/GainComputer.h"
#include "engine/Clipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// update runs after all three fields are written, so whatever it derives from them is current
// before the curve is returned.
GainComputer curve (float threshold, float ratio, float knee)
{
    GainComputer c;
    c.threshold = threshold;
    c.ratio = ratio;
    c.knee = knee;
    c.update();
    return c;
}

float fromDb (float dB) { return std::pow (10.0f, dB / 20.0f); }

float downwardGainDb (const GainComputer& c, float levelDb)
{
    float x = fromDb (levelDb);
    c.processDownward (&x, 1);
    return 20.0f * std::log10 (x);
}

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
    // With d = 1.5 dB into a 6 dB knee at 4:1, the reduction is 0.75 · 2.25 / 12 = 0.140625 dB. At
    // threshold d is 3, giving 0.75 · 9 / 12 = 0.5625.
    const float softAt = (1.0f - 1.0f / 4.0f) * (1.5f * 1.5f) / (2.0f * 6.0f); // 1.5 dB into a 6 dB knee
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
        const auto gc = curve (c.threshold, c.ratio, c.knee);
        // Downward cases pass the level in dB, upward cases pass it converted to linear.
        const float got = c.upward ? upwardGainDb (gc, fromDb (c.levelDb)) : downwardGainDb (gc, c.levelDb);
        EXPECT_NEAR (got, c.expectedDb, 0.01f) << c.what;
    }
}

TEST (GainComputerTest, SilenceGetsNoBoostButVeryQuietNoiseDoes)
{
    const auto up = curve (-24.0f, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ (upwardGainDb (up, 0.0f), 0.0f);
    // Both 0 and 0.9e-10 sit below the -200 dBFS cutoff and get unity gain; 1e-9, at -180 dBFS, is
    // treated as -100 and boosted 76 / 2 = 38 dB.
    EXPECT_FLOAT_EQ (upwardGainDb (up, 0.9e-10f), 0.0f);
    EXPECT_NEAR (upwardGainDb (up, 1.0e-9f), 38.0f, 0.01f) << "-180 dBFS is taken as -100";
}

TEST (GainComputerTest, KneeOfOneHundredthIsHard)
{
    const auto hard = curve (-12.0f, 4.0f, 0.01f);
    const auto soft = curve (-12.0f, 4.0f, 0.011f);
    // A 0.01 dB knee still behaves as hard, giving exactly unity at threshold, while 0.011 is soft
    // and already reduces there.
    EXPECT_FLOAT_EQ (downwardGainDb (hard, -12.0f), 0.0f);
    EXPECT_LT (downwardGainDb (soft, -12.0f), 0.0f);
}

TEST (GainComputerTest, BothCurvesAtOnceMatchEachCurveAlone)
{
    const auto up = curve (-24.0f, 2.0f, 6.0f);
    const auto down = curve (-12.0f, 4.0f, 24.0f);
    std::vector<float> levels;
    for (float dB = -250.0f; dB <= 12.0f; dB += 0.37f)
        levels.push_back (fromDb (dB));
    levels.push_back (0.0f);

    std::vector<float> a = levels, b = levels, upBoth (levels.size()), downBoth (levels.size());
    up.processUpward (a.data(), (int) a.size());
    down.processDownward (b.data(), (int) b.size());
    // processBoth must reproduce each single-curve result bit for bit, including on the appended
    // zero level.
    GainComputer::processBoth (up, down, levels.data(), upBoth.data(), downBoth.data(), (int) levels.size());
    for (size_t i = 0; i < levels.size(); ++i)
    {
        ASSERT_EQ (upBoth[i], a[i]) << i;
        ASSERT_EQ (downBoth[i], b[i]) << i;
        ASSERT_GE (a[i], 1.0f);
        ASSERT_LE (b[i], 1.0f);
    }
}

TEST (Ballistics, CoefficientsAtFortyEightKilohertz)
{
    EXPECT_NEAR (GainBallistics::coefficientFor (1.0f, 48000.0), 0.0206, 1e-4);
    EXPECT_NEAR (GainBallistics::coefficientFor (144.0f, 48000.0), 0.000145, 1e-6);
    EXPECT_NEAR (GainBallistics::coefficientFor (0.005f, 48000.0), 0.9844, 1e-4);
}

TEST (Ballistics, HoldAfterAFallingStepThenRelease)
{
    GainBallistics b;
    // Times are set as fields; setHoldFromLookahead(5.1) leaves 4.1 ms of hold after the 1 ms
    // attack, and update turns the times into coefficients and 196 hold samples.
    b.sampleRate = 48000.0;
    b.attack = 1.0f;
    b.release = 144.0f;
    b.setHoldFromLookahead (5.1f);
    b.update();
    EXPECT_NEAR (b.hold, 4.1f, 1e-5f);
    EXPECT_EQ (b.holdSamples, 196);

    std::vector<float> g (2000, 0.5f);
    std::fill (g.begin() + 500, g.end(), 1.0f);
    // The target is 0.5 for 500 samples, so the gain falls at the attack rate; it then jumps to 1,
    // which starts the hold.
    b.process (g.data(), (int) g.size());

    EXPECT_NEAR (g[0], 1.0f - 0.5f * b.attackCoefficient, 1e-6f);
    for (int i = 1; i < 500; ++i)
        ASSERT_LT (g[(size_t) i], g[(size_t) i - 1]) << "falls by the attack coefficient";
    const float held = g[499];
    for (int i = 500; i < 500 + 196; ++i)
        ASSERT_EQ (g[(size_t) i], held) << "held for the hold samples";
    // After 196 held samples, the first released sample moves from the held value toward 1 by the
    // release coefficient.
    EXPECT_NEAR (g[696], held + (1.0f - held) * b.releaseCoefficient, 1e-6f);
    EXPECT_GT (g[1999], g[696]);
}

TEST (ClipperTest, HardAndSoftCurves)
{
    std::vector<float> sine (4800);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 2.0f * (float) std::sin (2.0 * 3.14159265358979323846 * 1000.0 * (double) i / 48000.0);

    // Scales a copy of the sine, clips it as a single channel and returns its highest and lowest
    // samples.
    auto peakAfter = [&] (int mode, float scale)
    {
        std::vector<float> x = sine;
        for (auto& v : x)
            v *= scale;
        float* channels[1] = { x.data() };
        Clipper c;
        c.mode = mode;
        c.process (channels, 1, (int) x.size());
        float hi = -10.0f, lo = 10.0f;
        for (float v : x)
        {
            hi = std::max (hi, v);
            lo = std::min (lo, v);
        }
        return std::pair { hi, lo };
    };

    // Hard mode clips a peak of 2 to exactly ±1, while soft mode gives tanh(2) ≈ 0.964. At a peak
    // of 0.1, soft mode gives tanh(0.1) ≈ 0.0997, and a hard-mode peak of 0.5 is left unchanged.
    EXPECT_EQ (peakAfter (Clipper::hard, 1.0f), std::pair (1.0f, -1.0f));
    EXPECT_NEAR (peakAfter (Clipper::soft, 1.0f).first, std::tanh (2.0f), 1e-4f);
    EXPECT_NEAR (peakAfter (Clipper::soft, 0.05f).first, 0.0997f, 1e-4f);
    EXPECT_NEAR (peakAfter (Clipper::hard, 0.25f).first, 0.5f, 1e-4f) << "inside the ceiling nothing changes";
}

TEST (ClipperTest, SoftCurveFollowsTanhClosely)
{
    std::vector<float> x;
    // The ramp from -30 to 30 reaches deep saturation; the appended 0, ±2.5 and 1e-6 are exact
    // points that the step of 0.00731 passes over.
    for (float v = -30.0f; v <= 30.0f; v += 0.00731f)
        x.push_back (v);
    x.push_back (0.0f);
    x.push_back (2.5f);
    x.push_back (-2.5f);
    x.push_back (1.0e-6f);
    std::vector<float> y = x;
    float* channels[1] = { y.data() };
    Clipper c;
    c.mode = Clipper::soft;
    c.process (channels, 1, (int) y.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double exact = std::tanh ((double) x[i]);
        // Every output stays within 3e-7 of double tanh and never exceeds unity in magnitude.
        ASSERT_NEAR (y[i], exact, 3.0e-7) << x[i];
        ASSERT_LE (std::abs (y[i]), 1.0f);
        // Near zero, an absolute bound of 3e-7 would accept almost any tiny result, so the ratio
        // y/x is also held within 1e-6 of 1. That holds because tanh(x)/x ≈ 1 - x²/3, which at x =
        // 1e-3 is off by only 3.3e-7.
        if (std::abs (x[i]) > 0.0f && std::abs (x[i]) < 1.0e-3f)
        {
            ASSERT_NEAR (y[i] / x[i], 1.0, 1.0e-6) << "keeps its precision near zero";
        }
    }
}
