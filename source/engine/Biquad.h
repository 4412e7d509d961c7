#pragma once

// A second-order section's coefficients, normalised so that a0 = 1.
template <typename T>
struct BiquadCoefficients
{
    T b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // From five normalised coefficients b0, b1, b2, a1, a2.
    void setCoefficients (const T* c) noexcept
    {
        b0 = c[0];
        b1 = c[1];
        b2 = c[2];
        a1 = c[3];
        a2 = c[4];
    }
};

// A second-order section in transposed direct form II: the same equations, in the same order,
// as the framework's IIR filters, written inline so that per-sample loops make no calls.
template <typename T>
struct Biquad : BiquadCoefficients<T>
{
    using BiquadCoefficients<T>::b0, BiquadCoefficients<T>::b1, BiquadCoefficients<T>::b2,
          BiquadCoefficients<T>::a1, BiquadCoefficients<T>::a2;
    T s1 = 0, s2 = 0;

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
    T processSnapped (T x) noexcept { return stepSnapped (x, b0, b1, b2, a1, a2, s1, s2); }

    // One sample of processSnapped(), on plain values or on vector lanes of them.
    template <typename V>
    static V stepSnapped (V x, V b0, V b1, V b2, V a1, V a2, V& s1, V& s2) noexcept
    {
        const V zero {};
        const V limit = zero + T (1.0e-8);
        V y = b0 * x + s1;
        y = (y < -limit || y > limit) ? y : zero;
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

// The same second-order section in direct form I, its sum grouped so that the newest output feeds
// back through one multiply and one subtraction. A loop over samples waits on each output before
// it can start the next: this form waits half as long as the transposed one, whose output passes
// through four dependent operations. The same filter in exact arithmetic; in double precision the
// outputs of the two forms agree to within a few units in the last place.
template <typename T>
struct DirectBiquad : BiquadCoefficients<T>
{
    using BiquadCoefficients<T>::b0, BiquadCoefficients<T>::b1, BiquadCoefficients<T>::b2,
          BiquadCoefficients<T>::a1, BiquadCoefficients<T>::a2;
    T x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void reset() noexcept { x1 = x2 = y1 = y2 = 0; }

    T process (T x) noexcept { return step (x, b0, b1, b2, a1, a2, x1, x2, y1, y2); }

    // One sample, on plain values or on vector lanes of them.
    template <typename V>
    static V step (V x, V b0, V b1, V b2, V a1, V a2, V& x1, V& x2, V& y1, V& y2) noexcept
    {
        const V y = ((b0 * x + b1 * x1 + b2 * x2) - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Tiny remainders flushed to zero (as Biquad::snapToZero), so that a decaying filter reaches
    // true silence.
    void snapToZero() noexcept
    {
        for (T* v : { &x1, &x2, &y1, &y2 })
            if (! (*v < T (-1.0e-8) || *v > T (1.0e-8)))
                *v = 0;
    }
};
