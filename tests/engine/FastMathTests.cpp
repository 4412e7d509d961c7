/*
 * Compares FastMath::log2 and FastMath::exp2 with the double-precision library functions over
 * dense sweeps and holds the worst error below 3e-7. It then pins exact results at powers of two
 * and checks exp2 far outside its working range.
 */
#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>

// The approximations against the library, over every range the gain curves use them on: levels
// from -200 dBFS (silence's threshold) to +80 dBFS, gains of -120 to +66 dB.
TEST (FastMathTest, Log2IsWithinAFewRoundingsOfTheLibrary)
{
    double worst = 0.0;
    for (double dB = -200.0; dB <= 80.0; dB += 0.0137)
    {
        // Each step becomes a float amplitude first, so the reference is the log of the very float
        // the approximation receives; the sweep covers 1e-10 up to 1e4.
        const auto x = static_cast<float> (std::pow (10.0, dB / 20.0));
        const double exact = std::log2 (static_cast<double> (x));
        const double got = FastMath::log2 (x);
        // The error is relative to |exact| above 1 and absolute below it: near x = 1, log2 is near
        // zero, and a purely relative error would blow up there.
        worst = std::max (worst, std::abs (got - exact) / std::max (1.0, std::abs (exact)));
    }
    EXPECT_LT (worst, 3.0e-7);
    EXPECT_EQ (FastMath::log2 (1.0f), 0.0f);
    EXPECT_EQ (FastMath::log2 (0.25f), -2.0f);
}

TEST (FastMathTest, Exp2IsWithinAFewRoundingsOfTheLibrary)
{
    double worst = 0.0;
    for (double x = -20.0; x <= 11.0; x += 0.000731)
    {
        const double exact = std::exp2 (static_cast<double> (static_cast<float> (x)));
        // exp2 is always positive, so dividing by exact gives a plain relative error.
        worst = std::max (worst, std::abs (FastMath::exp2 (static_cast<float> (x)) - exact) / exact);
    }
    EXPECT_LT (worst, 3.0e-7);
    EXPECT_EQ (FastMath::exp2 (0.0f), 1.0f) << "no boost or reduction must be exactly unity gain";
    EXPECT_EQ (FastMath::exp2 (-3.0f), 0.125f);
    EXPECT_GT (FastMath::exp2 (-1000.0f), 0.0f) << "clamped, not wrapped";
    EXPECT_TRUE (std::isfinite (FastMath::exp2 (1000.0f)));
}
