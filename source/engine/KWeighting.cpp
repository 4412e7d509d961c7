#include "KWeighting.h"
#include "VectorClones.h"

namespace
{
using Quad = double __attribute__ ((vector_size (32)));
using Pair = double __attribute__ ((vector_size (16)));
using Order = long long __attribute__ ((vector_size (32)));
using Floats = float __attribute__ ((vector_size (16)));

// Lanes [left older, left newer, right older, right newer]: the shuffles a step needs stay within
// each channel's half, where they cost a cycle (across the halves they would cost several, on the
// path each step waits on).
inline Pair older (Quad v) noexcept { return Pair { v[0], v[2] }; }
inline Pair newer (Quad v) noexcept { return Pair { v[1], v[3] }; }

// One section on both samples of a pair, of both channels.
struct Section
{
    Quad b0, b1, b2;
    Quad carry;  // 0 for the older sample, -a1 for the newer: its share of the older one's input
    Quad c2, c1; // on the outputs two and one samples before the pair
    Quad x, y;   // the last two inputs and outputs, older first

    static Section from (const DirectBiquad<double>* f) noexcept
    {
        auto lanes = [f] (double (*of) (const DirectBiquad<double>&, bool))
        { return Quad { of (f[0], false), of (f[0], true), of (f[1], false), of (f[1], true) }; };
        Section s;
        s.b0 = lanes ([] (const DirectBiquad<double>& d, bool) { return d.b0; });
        s.b1 = lanes ([] (const DirectBiquad<double>& d, bool) { return d.b1; });
        s.b2 = lanes ([] (const DirectBiquad<double>& d, bool) { return d.b2; });
        s.carry = lanes ([] (const DirectBiquad<double>& d, bool second) { return second ? -d.a1 : 0.0; });
        // y[n] = u[n] - a2 y[n-2] - a1 y[n-1], and with y[n] put into the next:
        // y[n+1] = (u[n+1] - a1 u[n]) + a1 a2 y[n-2] + (a1^2 - a2) y[n-1].
        s.c2 = lanes ([] (const DirectBiquad<double>& d, bool second) { return second ? d.a1 * d.a2 : -d.a2; });
        s.c1 = lanes ([] (const DirectBiquad<double>& d, bool second) { return second ? d.a1 * d.a1 - d.a2 : -d.a1; });
        s.x = lanes ([] (const DirectBiquad<double>& d, bool second) { return second ? d.x1 : d.x2; });
        s.y = lanes ([] (const DirectBiquad<double>& d, bool second) { return second ? d.y1 : d.y2; });
        return s;
    }

    void save (DirectBiquad<double>* f) const noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            f[ch].x2 = x[2 * ch];
            f[ch].x1 = x[2 * ch + 1];
            f[ch].y2 = y[2 * ch];
            f[ch].y1 = y[2 * ch + 1];
        }
    }

    Quad step (Quad in) noexcept
    {
        const Quad x1 = __builtin_shuffle (x, in, Order { 1, 4, 3, 6 });
        const Quad u = (b0 * in + b1 * x1) + b2 * x;
        const Quad w = u + carry * __builtin_shuffle (u, Order { 0, 0, 2, 2 });
        const Quad out = (w + c2 * __builtin_shuffle (y, Order { 0, 0, 2, 2 })) + c1 * __builtin_shuffle (y, Order { 1, 1, 3, 3 });
        x = in;
        y = out;
        return out;
    }

    // One sample alone (a run of odd length): DirectBiquad::step on both channels.
    Pair single (Pair in) noexcept
    {
        const Pair u = (older (b0) * in + older (b1) * newer (x)) + older (b2) * older (x);
        const Pair out = (u + older (c2) * older (y)) + older (c1) * newer (y);
        x = Quad { x[1], in[0], x[3], in[1] };
        y = Quad { y[1], out[0], y[3], out[1] };
        return out;
    }
};

// Samples i and i + 1 of both channels as [left i, left i + 1, right i, right i + 1].
template <bool stereo>
inline Quad pairAt (const float* x0, const float* x1, int i) noexcept
{
    Floats f { x0[i], x0[i + 1], stereo ? x1[i] : 0.0f, stereo ? x1[i + 1] : 0.0f };
    f = (f - f == Floats {}) ? f : Floats {}; // not finite: silence
    return __builtin_convertvector (f, Quad);
}

template <bool stereo>
inline Quad pairAt (const double* x0, const double* x1, int i) noexcept
{
    return Quad { x0[i], x0[i + 1], stereo ? x1[i] : 0.0, stereo ? x1[i + 1] : 0.0 };
}

// Inlined into each build of the entry points below, so that the AVX2 one runs it on AVX2.
template <bool stereo, typename Sample>
[[gnu::always_inline]] inline void energiesIn (const Sample* x0, const Sample* x1, int start, int count, KWeighting::Channels c, double scale,
                        double* sum, double* weighted) noexcept
{
    Section highPass = Section::from (c.highPass), shelf = Section::from (c.shelf);
    Quad sums {}, weightedSums {}, position { 1.0, 2.0, 1.0, 2.0 };
    const Quad two { 2.0, 2.0, 2.0, 2.0 };
    const int end = start + count;
    int i = start;
    for (; i + 1 < end; i += 2)
    {
        const Quad y = shelf.step (highPass.step (pairAt<stereo> (x0, x1, i)));
        const Quad v = y * y * scale;
        sums += v;
        weightedSums += v * position;
        position += two;
    }
    Pair s = older (sums) + newer (sums), w = older (weightedSums) + newer (weightedSums);
    if (i < end)
    {
        Sample last0[2] = { x0[i], 0 }, last1[2] = { stereo ? x1[i] : 0, 0 };
        const Pair y = shelf.single (highPass.single (older (pairAt<true> (last0, last1, 0))));
        const Pair v = y * y * scale;
        s += v;
        w += v * older (position);
    }
    highPass.save (c.highPass);
    shelf.save (c.shelf);
    sum[0] = s[0], sum[1] = s[1];
    weighted[0] = w[0], weighted[1] = w[1];
}

} // namespace

// Built for AVX2 as well, where a step of four lanes is one instruction (no FMA, so the same
// roundings on every machine).
VANTOREL_VECTOR_CLONES
void KWeighting::energies (const float* x0, const float* x1, int start, int count, Channels c, double scale, double* sum,
                           double* weighted) noexcept
{
    if (x1 != nullptr)
        energiesIn<true> (x0, x1, start, count, c, scale, sum, weighted);
    else
        energiesIn<false> (x0, x1, start, count, c, scale, sum, weighted);
}

VANTOREL_VECTOR_CLONES
void KWeighting::energies (const double* x0, const double* x1, int start, int count, Channels c, double scale,
                           double* sum, double* weighted) noexcept
{
    if (x1 != nullptr)
        energiesIn<true> (x0, x1, start, count, c, scale, sum, weighted);
    else
        energiesIn<false> (x0, x1, start, count, c, scale, sum, weighted);
}
