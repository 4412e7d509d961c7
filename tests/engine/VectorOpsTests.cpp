/*
 * Checks each VectorOps routine against a plain scalar loop over the same data. Five passes must
 * match element for element; the extremes and levels reductions must match exactly, except that
 * sums of squares may differ by 1e-6 relative. A fixed seed gives the same values every run, with
 * lengths from 1 to 512 and starts shifted by 0, 1 or 3 floats.
 */
#include "engine/VectorOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// Every pass against the plain loop, bit for bit (sums of squares to rounding), at lengths around
// the vector widths and from unaligned starts (the vector loops' remainders and peeling).
TEST (VectorOps, EachPassEqualsThePlainLoop)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> u (-2.0f, 2.0f);
    // 600 floats cover the largest case, offset 3 plus n 512 (515 elements), without reading past
    // the end.
    std::vector<float> a (600), b (600), c (600);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = u (rng), b[i] = u (rng), c[i] = u (rng);
    const float g = 0.7183f;

    for (const int offset : { 0, 1, 3 })
        for (const int n : { 1, 2, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 512 })
        {
            const float* x = a.data() + offset;
            const float* y = b.data() + offset;
            auto check = [&] (const char* what, auto&& vectorised, auto&& plain)
            {
                // Both copies start from the same slice of c, so passes that scale or add into the
                // destination begin from identical contents.
                std::vector<float> got (c.begin() + offset, c.begin() + offset + n), want = got;
                vectorised (got.data());
                for (int i = 0; i < n; ++i)
                    plain (want.data(), i);
                // Vector equality compares each float with ==, so any result that differs by
                // rounding fails.
                ASSERT_EQ (got, want) << what << ", n " << n << ", offset " << offset;
            };
            check ("multiply by a block", [&] (float* d) { VectorOps::multiply (d, x, n); }, [&] (float* d, int i) { d[i] *= x[i]; });
            check ("multiply by a gain", [&] (float* d) { VectorOps::multiply (d, g, n); }, [&] (float* d, int i) { d[i] *= g; });
            check ("product", [&] (float* d) { VectorOps::multiply (d, x, y, n); }, [&] (float* d, int i) { d[i] = x[i] * y[i]; });
            check ("copy with gain", [&] (float* d) { VectorOps::copyWithMultiply (d, x, g, n); }, [&] (float* d, int i) { d[i] = x[i] * g; });
            check ("add with gain", [&] (float* d) { VectorOps::addWithMultiply (d, x, g, n); }, [&] (float* d, int i) { d[i] += x[i] * g; });

            // The reductions: peaks, extremes and copies exact; sums of squares to single-precision
            // rounding of each square.
            const float* z = c.data() + offset;
            // lowest and highest start from the first element rather than zero, so an all-positive
            // or all-negative run still gives its true extreme.
            float peakXY = 0.0f, peakYZ = 0.0f, lowest = x[0], highest = z[0], peakX = 0.0f;
            double squaresX = 0.0, squaresY = 0.0;
            for (int i = 0; i < n; ++i)
            {
                peakXY = std::max ({ peakXY, std::abs (x[i]), std::abs (y[i]) });
                peakYZ = std::max ({ peakYZ, std::abs (y[i]), std::abs (z[i]) });
                peakX = std::max (peakX, std::abs (x[i]));
                lowest = std::min (lowest, x[i]), highest = std::max (highest, z[i]);
                // The reference squares accumulate in double, so the tolerance below allows for
                // the routine's single-precision squares.
                squaresX += static_cast<double> (x[i]) * x[i], squaresY += static_cast<double> (y[i]) * y[i];
            }
            const float* pairXY[2] = { x, y };
            const float* pairYZ[2] = { y, z };
            // x feeds both the first peak pair and the minimum; z feeds the second pair and the
            // maximum.
            const auto e = VectorOps::extremes (pairXY, pairYZ, x, z, n);
            EXPECT_EQ (e.peakA, peakXY) << n;
            EXPECT_EQ (e.peakB, peakYZ) << n;
            EXPECT_EQ (e.lowest, lowest) << n;
            EXPECT_EQ (e.highest, highest) << n;

            // Values lie in [-2, 2], so a -9 left over shows any element levels did not copy.
            std::vector<float> copyX ((size_t) n, -9.0f);
            const float* levelsOf[2] = { x, y };
            // y has no copy target, yet its sum is still checked, so levels must measure a channel
            // it does not copy.
            float* copies[2] = { copyX.data(), nullptr };
            float peaks[2];
            double sums[2];
            VectorOps::levels (levelsOf, copies, n, peaks, sums);
            EXPECT_EQ (peaks[0], peakX) << n;
            EXPECT_EQ (copyX, std::vector<float> (x, x + n)) << n;
            EXPECT_NEAR (sums[0], squaresX, 1.0e-6 * squaresX) << n;
            EXPECT_NEAR (sums[1], squaresY, 1.0e-6 * squaresY) << n;
        }
}
