#pragma once

#include <cmath>
#include <vector>

// Power at one DFT bin (Goertzel), for spectra of short periodic test signals.
inline double binPower (const float* x, int n, int bin)
{
    const double w = 2.0 * 3.14159265358979323846 * bin / n;
    const double c = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// Energy in the bins that are not harmonics of 'fundamentalBin' (aliases, noise), relative to the
// energy in the harmonics, in dB.
inline double inharmonicRatioDb (const float* x, int n, int fundamentalBin)
{
    double harmonic = 0.0, other = 0.0;
    for (int bin = 1; bin < n / 2; ++bin)
        (bin % fundamentalBin == 0 ? harmonic : other) += binPower (x, n, bin);
    return 10.0 * std::log10 (other / harmonic);
}
