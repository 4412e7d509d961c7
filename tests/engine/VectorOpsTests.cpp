#include "engine/VectorOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

// Every pass against the plain loop, bit for bit, at lengths around the vector widths and from
// unaligned starts (the vector loops' remainders and peeling).
TEST (VectorOps, EachPassEqualsThePlainLoop)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> u (-2.0f, 2.0f);
    std::vector<float> a (600), b (600), c (600);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = u (rng), b[i] = u (rng), c[i] = u (rng);
    const float g = 0.7183f;

    for (const int offset : { 0, 1, 3 })
        for (const int n : { 1, 2, 7, 8, 9, 15, 16, 17, 31, 33, 512 })
        {
            const float* x = a.data() + offset;
            const float* y = b.data() + offset;
            auto check = [&] (const char* what, auto&& vectorised, auto&& plain)
            {
                std::vector<float> got (c.begin() + offset, c.begin() + offset + n), want = got;
                vectorised (got.data());
                for (int i = 0; i < n; ++i)
                    plain (want.data(), i);
                ASSERT_EQ (got, want) << what << ", n " << n << ", offset " << offset;
            };
            check ("multiply by a block", [&] (float* d) { VectorOps::multiply (d, x, n); }, [&] (float* d, int i) { d[i] *= x[i]; });
            check ("multiply by a gain", [&] (float* d) { VectorOps::multiply (d, g, n); }, [&] (float* d, int i) { d[i] *= g; });
            check ("product", [&] (float* d) { VectorOps::multiply (d, x, y, n); }, [&] (float* d, int i) { d[i] = x[i] * y[i]; });
            check ("copy with gain", [&] (float* d) { VectorOps::copyWithMultiply (d, x, g, n); }, [&] (float* d, int i) { d[i] = x[i] * g; });
            check ("add with gain", [&] (float* d) { VectorOps::addWithMultiply (d, x, g, n); }, [&] (float* d, int i) { d[i] += x[i] * g; });

            float peak = 0.0f, lowest = x[0], highest = x[0];
            for (int i = 0; i < n; ++i)
                peak = std::max (peak, std::abs (x[i])), lowest = std::min (lowest, x[i]), highest = std::max (highest, x[i]);
            EXPECT_EQ (VectorOps::peak (x, n), peak) << n;
            EXPECT_EQ (VectorOps::minimum (x, n), lowest) << n;
            EXPECT_EQ (VectorOps::maximum (x, n), highest) << n;
        }
}
