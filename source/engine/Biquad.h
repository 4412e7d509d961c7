#pragma once

// A second-order section in transposed direct form II: the same equations, in the same order,
// as the framework's IIR filters, written inline so that per-sample loops make no calls.
template <typename T>
struct Biquad
{
    T b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0; // normalised so that a0 = 1
    T s1 = 0, s2 = 0;

    // From five normalised coefficients b0, b1, b2, a1, a2.
    void setCoefficients (const T* c) noexcept
    {
        b0 = c[0];
        b1 = c[1];
        b2 = c[2];
        a1 = c[3];
        a2 = c[4];
    }

    void reset() noexcept { s1 = s2 = 0; }

    T process (T x) noexcept
    {
        const T y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    // As above, with tiny outputs flushed to zero before they feed back (as juce::IIRFilter does
    // on Intel), which keeps a decaying filter out of denormals.
    T processSnapped (T x) noexcept
    {
        T y = b0 * x + s1;
        if (! (y < T (-1.0e-8) || y > T (1.0e-8)))
            y = 0;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void snapToZero() noexcept
    {
        if (! (s1 < T (-1.0e-8) || s1 > T (1.0e-8)))
            s1 = 0;
        if (! (s2 < T (-1.0e-8) || s2 > T (1.0e-8)))
            s2 = 0;
    }
};
