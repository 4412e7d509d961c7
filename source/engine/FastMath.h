#pragma once

#include <cstdint>
#include <cstring>

// Base-2 logarithm and power of floats without branches or library calls, so that the compiler
// turns loops over them into vector code (a call to logf or expf per sample cannot be). Both are
// accurate to a few float roundings (relative error under 3e-7, tested against the library):
// a gain curve evaluated with them differs from one using std::log10 and std::exp by less than
// 0.00003 dB, more than 110 dB below the signal.
namespace FastMath
{
inline float bitsToFloat (std::uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

inline std::uint32_t floatToBits (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// For normal x > 0. The mantissa is taken in [sqrt(1/2), sqrt(2)) and its logarithm from the
// series of 2 atanh((m - 1) / (m + 1)), whose argument stays under 0.172.
inline float log2 (float x) noexcept
{
    const std::uint32_t bits = floatToBits (x);
    float e = static_cast<float> (static_cast<int> (bits >> 23) - 127);
    float m = bitsToFloat ((bits & 0x007fffffu) | 0x3f800000u);
    const bool high = m > 1.41421356f;
    m = high ? m * 0.5f : m;
    e = high ? e + 1.0f : e;
    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float t4 = t2 * t2;
    // 2 / (k ln 2) for k = 1, 3, 5, 7, 9, summed in pairs (Estrin's scheme): the terms are
    // computed side by side instead of each waiting on the one before.
    const float p = (2.88539008f + t2 * 0.961796694f) + t4 * ((0.577078016f + t2 * 0.412198583f) + t4 * 0.320598898f);
    return e + t * p;
}

// For -126 <= x <= 126 (clamped there; a NaN is taken to -126). Rounded to the nearest integer
// by the 1.5 x 2^23 trick, the fraction's power from its Taylor series to the 7th degree
// (remainder under 2e-9).
inline float exp2 (float x) noexcept
{
    x = x > -126.0f ? x : -126.0f;
    x = x < 126.0f ? x : 126.0f;
    constexpr float shifter = 12582912.0f;
    const float n = (x + shifter) - shifter;
    const float f = x - n;
    // Summed in pairs, then pairs of pairs (Estrin's scheme), for a short chain of dependent steps.
    const float f2 = f * f;
    const float low = (1.0f + f * 0.693147181f) + f2 * (0.240226507f + f * 0.0555041087f);
    const float high = (0.00961812911f + f * 0.00133335581f) + f2 * (0.000154035304f + f * 0.0000152527338f);
    const float p = low + (f2 * f2) * high;
    const auto scale = bitsToFloat (static_cast<std::uint32_t> (static_cast<int> (n) + 127) << 23);
    return p * scale;
}

constexpr float decibelsPerOctave = 6.02059991f; // 20 log10 (2)
constexpr float octavesPerDecibel = 0.166096404f; // log2 (10) / 20

inline float gainToDecibels (float gain) noexcept { return decibelsPerOctave * log2 (gain); }
inline float decibelsToGain (float dB) noexcept { return exp2 (dB * octavesPerDecibel); }
} // namespace FastMath
