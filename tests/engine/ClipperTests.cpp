/*
 * Runs the clipper in place on one-channel buffers and checks its curves. A 1 kHz sine at
 * amplitude 2 shows the hard curve stopping at ±1 and the soft curve peaking at tanh(2). A dense
 * sweep checks the soft curve against double-precision tanh everywhere.
 */
#include "engine/Clipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

TEST (ClipperTest, HardAndSoftCurves)
{
    std::vector<float> sine (4800);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 2.0f * (float) std::sin (2.0 * 3.14159265358979323846 * 1000.0 * (double) i / 48000.0);

    // Scales a fresh copy of the sine, clips it in place, and returns its highest and lowest
    // samples.
    auto peakAfter = [&] (int mode, float scale)
    {
        std::vector<float> x = sine;
        for (auto& v : x)
            v *= scale;
        float* channels[1] = { x.data() };
        Clipper::process (mode, channels, 1, (int) x.size());
        float hi = -10.0f, lo = 10.0f;
        for (float v : x)
        {
            hi = std::max (hi, v);
            lo = std::min (lo, v);
        }
        return std::pair { hi, lo };
    };

    EXPECT_EQ (peakAfter (Clipper::hard, 1.0f), std::pair (1.0f, -1.0f));
    EXPECT_NEAR (peakAfter (Clipper::soft, 1.0f).first, std::tanh (2.0f), 1e-4f);
    // At scale 0.05 the sine peaks at 0.1, and tanh(0.1) ≈ 0.0997.
    EXPECT_NEAR (peakAfter (Clipper::soft, 0.05f).first, 0.0997f, 1e-4f);
    EXPECT_NEAR (peakAfter (Clipper::hard, 0.25f).first, 0.5f, 1e-4f) << "inside the ceiling nothing changes";
}

TEST (ClipperTest, SoftCurveFollowsTanhClosely)
{
    std::vector<float> x;
    // Roughly 8200 points across ±30 reach far into saturation, where tanh equals 1 to float
    // precision. The appended points add exact zero, ±2.5 and a tiny input.
    for (float v = -30.0f; v <= 30.0f; v += 0.00731f)
        x.push_back (v);
    x.push_back (0.0f);
    x.push_back (2.5f);
    x.push_back (-2.5f);
    x.push_back (1.0e-6f);
    std::vector<float> y = x;
    float* channels[1] = { y.data() };
    Clipper::process (Clipper::soft, channels, 1, (int) y.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double exact = std::tanh ((double) x[i]);
        ASSERT_NEAR (y[i], exact, 4.0e-7) << x[i]; // the rational approximation's bound, -128 dB
        ASSERT_LE (std::abs (y[i]), 1.0f);
        // Near zero the 4e-7 absolute bound is loose: for x = 1e-6 it allows 40 percent. The ratio
        // test keeps the small-signal slope exact.
        if (std::abs (x[i]) > 0.0f && std::abs (x[i]) < 1.0e-3f)
        {
            ASSERT_NEAR (y[i] / x[i], 1.0, 1.0e-6) << "keeps its precision near zero";
        }
    }
}
