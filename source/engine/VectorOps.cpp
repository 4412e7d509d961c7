#include "VectorOps.h"
#include "VectorClones.h"

#include <cmath>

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

VANTOREL_VECTOR_CLONES
float VectorOps::peak (const float* x, int n) noexcept
{
    float highest = 0.0f;
   #pragma omp simd reduction(max : highest)
    for (int i = 0; i < n; ++i)
    {
        const float magnitude = std::abs (x[i]);
        highest = magnitude > highest ? magnitude : highest;
    }
    return highest;
}

VANTOREL_VECTOR_CLONES
float VectorOps::minimum (const float* x, int n) noexcept
{
    float lowest = x[0];
   #pragma omp simd reduction(min : lowest)
    for (int i = 1; i < n; ++i)
        lowest = x[i] < lowest ? x[i] : lowest;
    return lowest;
}

VANTOREL_VECTOR_CLONES
float VectorOps::maximum (const float* x, int n) noexcept
{
    float highest = x[0];
   #pragma omp simd reduction(max : highest)
    for (int i = 1; i < n; ++i)
        highest = x[i] > highest ? x[i] : highest;
    return highest;
}
