#pragma once

#include "Biquad.h"

// A second-order section in direct form I (DirectBiquad) run on two samples of two signals per
// step, in four double lanes [first older, first newer, second older, second newer].
//
// The newer sample's output is written in terms of the state before the older one (the recursion
// unrolled once):
//   y[n]     = u[n] - a2 y[n-2] - a1 y[n-1]
//   y[n + 1] = (u[n + 1] - a1 u[n]) + a1 a2 y[n-2] + (a1^2 - a2) y[n-1]
// so a step waits on the one before through one multiply and two additions for two samples, where
// a loop over single samples waits through a multiply and a subtraction for each. The older
// sample's output is exactly DirectBiquad::step's; the newer one is the same filter in exact
// arithmetic, within a few units in the last place. The shuffles a step needs stay within each
// signal's half of the vector, where they cost a cycle (across the halves they cost several, on
// the path each step waits on).
//
// For code built for AVX-512 and AVX2 as well (VectorClones.h): in the baseline build a
// four-lane step takes two instructions for each operation.
struct PairedSection
{
    using Quad = double __attribute__ ((vector_size (32)));
    using Pair = double __attribute__ ((vector_size (16)));

    Quad b0, b1, b2;
    Quad carry;  // 0 for the older sample, -a1 for the newer: its share of the older one's numerator
    Quad c2, c1; // on the outputs two and one samples before the pair
    Quad x, y;   // the last two inputs and outputs, older first

    static Pair older (Quad v) noexcept { return Pair { v[0], v[2] }; }
    static Pair newer (Quad v) noexcept { return Pair { v[1], v[3] }; }

    // From the two signals' sections (f[0] and f[1]): their coefficients and state.
    static PairedSection from (const DirectBiquad<double>* f) noexcept
    {
        using Section = DirectBiquad<double>;
        auto lanes = [f] (double (*of) (const Section&, bool))
        { return Quad { of (f[0], false), of (f[0], true), of (f[1], false), of (f[1], true) }; };
        PairedSection s;
        s.b0 = lanes ([] (const Section& d, bool) { return d.b0; });
        s.b1 = lanes ([] (const Section& d, bool) { return d.b1; });
        s.b2 = lanes ([] (const Section& d, bool) { return d.b2; });
        s.carry = lanes ([] (const Section& d, bool newer) { return newer ? -d.a1 : 0.0; });
        s.c2 = lanes ([] (const Section& d, bool newer) { return newer ? d.a1 * d.a2 : -d.a2; });
        s.c1 = lanes ([] (const Section& d, bool newer) { return newer ? d.a1 * d.a1 - d.a2 : -d.a1; });
        s.x = lanes ([] (const Section& d, bool newer) { return newer ? d.x1 : d.x2; });
        s.y = lanes ([] (const Section& d, bool newer) { return newer ? d.y1 : d.y2; });
        return s;
    }

    // The state back into the two sections.
    void save (DirectBiquad<double>* f) const noexcept
    {
        for (int k = 0; k < 2; ++k)
        {
            f[k].x2 = x[2 * k];
            f[k].x1 = x[2 * k + 1];
            f[k].y2 = y[2 * k];
            f[k].y1 = y[2 * k + 1];
        }
    }

    Quad step (Quad in) noexcept
    {
        const Quad x1 = __builtin_shufflevector (x, in, 1, 4, 3, 6);
        const Quad u = (b0 * in + b1 * x1) + b2 * x;
        const Quad w = u + carry * __builtin_shufflevector (u, u, 0, 0, 2, 2);
        const Quad out = (w + c2 * __builtin_shufflevector (y, y, 0, 0, 2, 2)) + c1 * __builtin_shufflevector (y, y, 1, 1, 3, 3);
        x = in;
        y = out;
        return out;
    }

    // One sample alone (a run of odd length): DirectBiquad::step on both signals.
    Pair single (Pair in) noexcept
    {
        const Pair u = (older (b0) * in + older (b1) * newer (x)) + older (b2) * older (x);
        const Pair out = (u + older (c2) * older (y)) + older (c1) * newer (y);
        x = Quad { x[1], in[0], x[3], in[1] };
        y = Quad { y[1], out[0], y[3], out[1] };
        return out;
    }
};
