#pragma once

// The engine's element-wise passes over a block, built for AVX2 as well as the x86-64 baseline
// (eight floats to an instruction where the machine has them, against the framework's four):
// the same arithmetic on every element, so the results do not depend on the machine.
namespace VectorOps
{
void multiply (float* x, const float* by, int n) noexcept;                    // x *= by
void multiply (float* x, float by, int n) noexcept;                           // x *= by
void multiply (float* dest, const float* a, const float* b, int n) noexcept;  // dest = a * b
void copyWithMultiply (float* dest, const float* x, float by, int n) noexcept; // dest = x * by
void addWithMultiply (float* dest, const float* x, float by, int n) noexcept;  // dest += x * by

// The largest magnitude, the smallest and the largest value (NaNs are passed over); n > 0.
float peak (const float* x, int n) noexcept;
float minimum (const float* x, int n) noexcept;
float maximum (const float* x, int n) noexcept;
} // namespace VectorOps
