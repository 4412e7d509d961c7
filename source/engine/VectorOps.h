#pragma once

// The engine's element-wise passes and reductions over a block, built for AVX-512 and AVX2 as well
// as the x86-64 baseline (VectorClones.h): the same arithmetic on every element, so the results do
// not depend on the machine.
namespace VectorOps
{
void multiply (float* x, const float* by, int n) noexcept;                    // x *= by
void multiply (float* x, float by, int n) noexcept;                           // x *= by
void multiply (float* dest, const float* a, const float* b, int n) noexcept;  // dest = a * b
void copyWithMultiply (float* dest, const float* x, float by, int n) noexcept; // dest = x * by
void addWithMultiply (float* dest, const float* x, float by, int n) noexcept;  // dest += x * by
// Non-finite samples (NaN, infinities) become 0; says whether there were any.
bool silenceNonFinite (float* x, int n) noexcept;

// Two channels' peak magnitudes and sums of squares in one pass (NaNs are passed over by the
// peaks), copying each channel on the way where copies[ch] is not null. The squares are summed in
// single precision four to a vector lane, then in double: a meter's root needs no more.
void levels (const float* const* x, float* const* copies, int n, float* peak, double* sumOfSquares) noexcept;

// In one pass: the largest magnitude over the two rows a[0], a[1] and over b[0], b[1], the
// smallest value of 'low' and the largest of 'high' (NaNs are passed over); n > 0.
struct Extremes
{
    float peakA, peakB, lowest, highest;
};
Extremes extremes (const float* const* a, const float* const* b, const float* low, const float* high, int n) noexcept;
} // namespace VectorOps
