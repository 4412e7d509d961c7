/*
 * Element-wise float passes and two-channel reductions, each a plain loop that the clone attribute
 * builds for several instruction sets. The scalar passes rely on omp simd. levels and extremes
 * work on GCC vector types instead: they keep running maxima, minima and sums in whole vectors,
 * reduce the lanes in a fixed order at the end, and finish any tail elements one by one. Loads go
 * through memcpy, so no input needs any alignment.
 */
#include "VectorOps.h"
#include "VectorClones.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// omp simd lets the loop be vectorised with no runtime overlap checks; an n of zero or less leaves
// x untouched.
VANTOREL_VECTOR_CLONES
void VectorOps::multiply (float* x, const float* by, int n) noexcept
{
   #pragma omp simd
    for (int i = 0; i < n; ++i)
        x[i] *= by[i];
}

VANTOREL_VECTOR_CLONES
void VectorOps::multiply (float* x, float by, int n) noexcept
{
   #pragma omp simd
    for (int i = 0; i < n; ++i)
        x[i] *= by;
}

VANTOREL_VECTOR_CLONES
void VectorOps::multiply (float* dest, const float* a, const float* b, int n) noexcept
{
   #pragma omp simd
    for (int i = 0; i < n; ++i)
        dest[i] = a[i] * b[i];
}

// A float is NaN or infinite exactly when its exponent bits are all set. The first pass only
// looks, so that a block of ordinary audio is read and never written.
VANTOREL_VECTOR_CLONES
bool VectorOps::silenceNonFinite (float* x, int n) noexcept
{
    constexpr std::uint32_t exponent = 0x7f800000u;
    std::uint32_t found = 0;
   #pragma omp simd reduction(| : found)
    // Each element ORs in 0 or 1, so the loop has no early exit and can vectorise; found is
    // non-zero once any element is non-finite.
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        // memcpy gives the float's bits without breaking the aliasing rules.
        std::memcpy (&bits, x + i, sizeof bits);
        found |= static_cast<std::uint32_t> ((bits & exponent) == exponent);
    }
    if (found == 0)
        return false;
    // Scalar second pass, reached only when something was found; it rewrites just the non-finite
    // elements.
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, x + i, sizeof bits);
        if ((bits & exponent) == exponent)
            x[i] = 0.0f;
    }
    return true;
}

VANTOREL_VECTOR_CLONES
void VectorOps::copyWithMultiply (float* dest, const float* x, float by, int n) noexcept
{
   #pragma omp simd
    for (int i = 0; i < n; ++i)
        dest[i] = x[i] * by;
}

VANTOREL_VECTOR_CLONES
void VectorOps::addWithMultiply (float* dest, const float* x, float by, int n) noexcept
{
   #pragma omp simd
    for (int i = 0; i < n; ++i)
        dest[i] += x[i] * by;
}

namespace
{
using Floats = float __attribute__ ((vector_size (32)));
using Doubles = double __attribute__ ((vector_size (64)));

using Sixteen = float __attribute__ ((vector_size (64)));

// The ternaries work lane by lane on vector types. With the accumulator as a and the new value as
// b, a NaN in b compares false and a is kept, which is how the peaks pass NaNs over.
template <typename V> inline V larger (V a, V b) noexcept { return b > a ? b : a; }
template <typename V> inline V smaller (V a, V b) noexcept { return b < a ? b : a; }
template <typename V> inline V magnitude (V x) noexcept { return x < 0.0f ? -x : x; }

// A vector's lanes in a tree: the one 'pick' prefers.
template <typename Pick>
inline float across (Floats v, Pick pick) noexcept
{
    float f[4];
    for (int lane = 0; lane < 4; ++lane)
        f[lane] = pick (v[lane + 4], v[lane]) ? v[lane + 4] : v[lane];
    const float p = pick (f[1], f[0]) ? f[1] : f[0], q = pick (f[3], f[2]) ? f[3] : f[2];
    return pick (q, p) ? q : p;
}

// Unaligned load of one vector: 8 floats for Floats, 16 for Sixteen.
template <typename V = Floats>
inline V load (const float* x) noexcept
{
    V v;
    std::memcpy (&v, x, sizeof v);
    return v;
}
} // namespace

VANTOREL_VECTOR_CLONES
void VectorOps::levels (const float* const* x, float* const* copies, int n, float* peak, double* sumOfSquares) noexcept
{
    // Trace with n = 100: the first round runs four batches (i reaches 64), the second runs two (i
    // reaches 96), and the scalar tail takes samples 96 to 99.
    constexpr int width = 16, batch = 4;
    Sixteen highest[2] {};
    Doubles sums[2] {};
    int i = 0;
    while (i + width <= n)
    {
        // Restarted each round, so no float lane holds more than four squares before they move
        // into double.
        Sixteen squares[2] {};
        for (int b = 0; b < batch && i + width <= n; ++b, i += width)
            for (int ch = 0; ch < 2; ++ch)
            {
                const Sixteen v = load<Sixteen> (x[ch] + i);
                if (copies[ch] != nullptr)
                    std::memcpy (copies[ch] + i, &v, sizeof v);
                highest[ch] = larger (highest[ch], magnitude (v));
                squares[ch] += v * v;
            }
        for (int ch = 0; ch < 2; ++ch)
            sums[ch] += __builtin_convertvector (__builtin_shufflevector (squares[ch], squares[ch], 0, 1, 2, 3, 4, 5, 6, 7), Doubles)
                      + __builtin_convertvector (__builtin_shufflevector (squares[ch], squares[ch], 8, 9, 10, 11, 12, 13, 14, 15), Doubles);
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        // Maximum over the two halves, then across the lanes; highest starts at 0, so silence or
        // only NaNs gives a peak of 0.
        const Floats halves = larger<Floats> (__builtin_shufflevector (highest[ch], highest[ch], 0, 1, 2, 3, 4, 5, 6, 7),
                                              __builtin_shufflevector (highest[ch], highest[ch], 8, 9, 10, 11, 12, 13, 14, 15));
        float top = across (halves, [] (float p, float q) { return p > q; });
        const Doubles v = sums[ch];
        // A fixed pairing of the eight double lanes, so the total is summed in the same order in
        // every build.
        double sum = ((v[0] + v[4]) + (v[2] + v[6])) + ((v[1] + v[5]) + (v[3] + v[7]));
        for (int r = i; r < n; ++r)
        {
            const float m = std::abs (x[ch][r]);
            top = m > top ? m : top;
            // Tail squares are formed in double directly.
            sum += static_cast<double> (x[ch][r]) * static_cast<double> (x[ch][r]);
            if (copies[ch] != nullptr)
                copies[ch][r] = x[ch][r];
        }
        peak[ch] = top;
        sumOfSquares[ch] = sum;
    }
}

VANTOREL_VECTOR_CLONES
VectorOps::Extremes VectorOps::extremes (const float* const* a, const float* const* b, const float* low, const float* high, int n) noexcept
{
    // Peaks start at 0. lowest and highest start from low[0] and high[0] in every lane, which
    // reads index 0 and is why n must be positive.
    Floats peakA {}, peakB {}, lowest = Floats {} + low[0], highest = Floats {} + high[0];
    int i = 0;
    // Eight samples per step: with n = 13, this loop covers 0–7 and the loop below covers 8–12.
    for (; i + 8 <= n; i += 8)
    {
        peakA = larger (larger (peakA, magnitude (load (a[0] + i))), magnitude (load (a[1] + i)));
        peakB = larger (larger (peakB, magnitude (load (b[0] + i))), magnitude (load (b[1] + i)));
        lowest = smaller (lowest, load (low + i));
        highest = larger (highest, load (high + i));
    }
    auto above = [] (float p, float q) { return p > q; };
    auto below = [] (float p, float q) { return p < q; };
    // The vector lanes are reduced here; the scalar tail then only refines these results.
    Extremes e { across (peakA, above), across (peakB, above), across (lowest, below), across (highest, above) };
    for (; i < n; ++i)
    {
        for (const float x : { a[0][i], a[1][i] })
            e.peakA = std::abs (x) > e.peakA ? std::abs (x) : e.peakA;
        for (const float x : { b[0][i], b[1][i] })
            e.peakB = std::abs (x) > e.peakB ? std::abs (x) : e.peakB;
        e.lowest = low[i] < e.lowest ? low[i] : e.lowest;
        e.highest = high[i] > e.highest ? high[i] : e.highest;
    }
    return e;
}
