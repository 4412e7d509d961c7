#pragma once

#include "Biquad.h"
#include "FromRest.h"

#include <algorithm>
#include <cstring>

// Two second-order sections in series (a high-pass, then another section), over two signals,
// eight segments of eight samples side by side, one segment to a vector lane: the meters'
// K-weighting and the side-chain's filters.
//
// Each segment is first filtered from rest: its outputs' history taken as zero, its inputs' history
// the true one. The sections are linear, so a segment's true outputs are those plus the sections'
// response, over silence, to the outputs' history the segment really starts from; and that history
// follows from the ones before through a table (FromRest). The eight recursions do not wait on one
// another: the loop that waits on each step serves eight samples of each signal where the
// step-by-step filter serves one.
//
// The high-pass's history is held as its last output and its last step (y1 - y2): its poles near 1
// weigh the two outputs by large numbers of opposite sign, and applied to the step instead they
// round far less. The same filters in exact arithmetic; the outputs agree with step-by-step
// filtering within a relative 1e-10 of full scale.
namespace SegmentedSections
{
using Eight = double __attribute__ ((vector_size (64)));
using EightFloats = float __attribute__ ((vector_size (32)));
using Mask = long __attribute__ ((vector_size (64)));


// Eight samples from x[i], as doubles; float samples that are not finite are silence.
inline Eight rowAt (const float* x, int i) noexcept
{
    EightFloats f;
    std::memcpy (&f, x + i, sizeof f);
    f = (f - f == EightFloats {}) ? f : EightFloats {};
    return __builtin_convertvector (f, Eight);
}

inline Eight rowAt (const double* x, int i) noexcept
{
    Eight d;
    std::memcpy (&d, x + i, sizeof d);
    return d;
}

// Rows (segments) into columns (steps): r[k] lane j becomes what r[j] lane k was.
inline void transpose (Eight* r) noexcept
{
    Eight t[8], u[8];
    for (int p = 0; p < 8; p += 2)
    {
        t[p] = __builtin_shufflevector (r[p], r[p + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        t[p + 1] = __builtin_shufflevector (r[p], r[p + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int q = 0; q < 8; q += 4)
        for (int o = 0; o < 2; ++o)
        {
            u[q + o] = __builtin_shufflevector (t[q + o], t[q + o + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[q + o + 2] = __builtin_shufflevector (t[q + o], t[q + o + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    for (int c = 0; c < 4; ++c)
    {
        r[c] = __builtin_shufflevector (u[c], u[c + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[c + 4] = __builtin_shufflevector (u[c], u[c + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// One signal's history: its last two inputs, the high-pass's and the second section's last two outputs.
struct History
{
    double x1, x2, h1, h2, y1, y2;
};

// One signal's coefficients in every lane. The high-pass's numerator is either b0 b1 b2 or, DC-exact,
// b0 (1 - z^-1)^2 taken as the input's second difference (a constant input then reaches the
// recursion as exact zeros).
struct Sections
{
    Eight hb0, hb1, hb2, ha1, ha2, sb0, sb1, sb2, sa1, sa2;

    Sections (const BiquadCoefficients<double>& highPass, const BiquadCoefficients<double>& second) noexcept
    {
        auto all = [] (double v) { return Eight {} + v; };
        hb0 = all (highPass.b0), hb1 = all (highPass.b1), hb2 = all (highPass.b2), ha1 = all (highPass.a1), ha2 = all (highPass.a2);
        sb0 = all (second.b0), sb1 = all (second.b1), sb2 = all (second.b2), sa1 = all (second.a1), sa2 = all (second.a2);
    }

    template <bool dcExact>
    Eight numerator (Eight x, Eight x1, Eight x2) const noexcept
    {
        if constexpr (dcExact)
            return hb0 * ((x - x1) - (x1 - x2));
        else
            return hb0 * x + hb1 * x1 + hb2 * x2;
    }
};

// 'segmentCount' (1 to 8) segments of both signals from x[c][at]; x[1] null: a silent signal.
// store (c, rows, segments, at) takes signal c's outputs, rows[j] segment j's. 'shared': both
// signals use f[0] and tables[0] (registers for one set of coefficients instead of two).
// 'sameInput': x[1] is x[0] (two filters on one signal), read and transposed once.
template <bool dcExact, bool shared, bool whole, bool sameInput, typename Sample, typename Store>
[[gnu::always_inline]] inline void piece (const Sample* const* x, int at, int segmentCount, const Sections* f,
                                          const FromRest* const* tables, History* history, Store& store) noexcept
{
    const int segments = whole ? lanes : segmentCount; // a constant for whole pieces, so that they take no branches
    const Mask live = Mask { 0, 1, 2, 3, 4, 5, 6, 7 } < Mask {} + segments;
    Eight in[2][length + 2]; // per channel: the inputs two and one before each segment, then its samples
    for (int c = 0; c < 2; ++c)
    {
        Eight* steps = in[c] + 2;
        if (sameInput && c == 1)
        {
            std::copy (in[0] + 2, in[0] + 2 + length, steps);
        }
        else
        {
            int j = 0;
            if (x[c] != nullptr)
                for (; j < segments; ++j)
                    steps[j] = rowAt (x[c], at + j * length);
            for (; j < lanes; ++j)
                steps[j] = Eight {};
            transpose (steps);
        }
        const Eight x1 = __builtin_shufflevector (steps[length - 1], Eight {} + history[c].x1, 8, 0, 1, 2, 3, 4, 5, 6);
        const Eight x2 = __builtin_shufflevector (steps[length - 2], Eight {} + history[c].x2, 8, 0, 1, 2, 3, 4, 5, 6);
        in[c][1] = live ? x1 : Eight {};
        in[c][0] = live ? x2 : Eight {};
    }

    // Every segment from rest, both channels in step.
    Eight out[2][length], ends[2][4];
    {
        Eight h1[2] {}, h2[2] {}, y1[2] {}, y2[2] {};
        for (int k = 0; k < length; ++k)
            for (int c = 0; c < 2; ++c)
            {
                const Eight* u = in[c] + k;
                const Sections& g = f[shared ? 0 : c];
                const Eight h = (g.numerator<dcExact> (u[2], u[1], u[0]) - g.ha2 * h2[c]) - g.ha1 * h1[c];
                const Eight y = ((g.sb0 * h + g.sb1 * h1[c] + g.sb2 * h2[c]) - g.sa2 * y2[c]) - g.sa1 * y1[c];
                out[c][k] = y;
                h2[c] = h1[c], h1[c] = h, y2[c] = y1[c], y1[c] = y;
            }
        for (int c = 0; c < 2; ++c)
            ends[c][0] = h1[c], ends[c][1] = h1[c] - h2[c], ends[c][2] = y1[c], ends[c][3] = y2[c];
    }

    // The history each segment really starts from. Segment j ends, from rest, at ends[j]; from the
    // true history before it, at ends[j] + across[1] (its start), so the history after segment j is
    // the sum over m <= j of across[j - m] ends[m], plus across[j + 1] of the history before the
    // piece. The sums over m are built in three steps of doubling reach, every lane at once (a lane
    // adds in, through across[d], what the lane d below has gathered), so that no segment waits on
    // the one before and the next piece waits on this one only through the history it ends with.
    const Eight zero {};
    for (int d = 1; d < lanes; d *= 2)
        for (int c = 0; c < 2; ++c)
        {
            Eight below[4];
            for (int m = 0; m < 4; ++m)
                below[m] = d == 1 ? __builtin_shufflevector (ends[c][m], zero, 8, 0, 1, 2, 3, 4, 5, 6)
                         : d == 2 ? __builtin_shufflevector (ends[c][m], zero, 8, 8, 0, 1, 2, 3, 4, 5)
                                  : __builtin_shufflevector (ends[c][m], zero, 8, 8, 8, 8, 0, 1, 2, 3);
            const FromRest& t = *tables[shared ? 0 : c];
            // The high-pass's history does not depend on the second section's.
            for (int i = 0; i < 4; ++i)
            {
                const Eight fromHighPass = t.across (d, i, 0) * below[0] + t.across (d, i, 1) * below[1];
                ends[c][i] += i < 2 ? fromHighPass : fromHighPass + (t.across (d, i, 2) * below[2] + t.across (d, i, 3) * below[3]);
            }
        }
    Eight s[2][4];
    for (int c = 0; c < 2; ++c)
    {
        const History& h = history[c];
        const FromRest& t = *tables[shared ? 0 : c];
        const double before[4] = { h.h1, h.h1 - h.h2, h.y1, h.y2 };
        for (int i = 0; i < 4; ++i)
        {
            Eight fromBefore[4];
            for (int m = 0; m < 4; ++m)
                std::memcpy (&fromBefore[m], t.acrossByLane[i][m], sizeof (Eight));
            const Eight gathered = __builtin_shufflevector (ends[c][i], zero, 8, 0, 1, 2, 3, 4, 5, 6);
            const Eight start = gathered + (i < 2 ? fromBefore[0] * before[0] + fromBefore[1] * before[1]
                                                  : (fromBefore[0] * before[0] + fromBefore[1] * before[1])
                                                        + (fromBefore[2] * before[2] + fromBefore[3] * before[3]));
            s[c][i] = live ? start : zero;
        }
        double after[4];
        for (int i = 0; i < 4; ++i)
            after[i] = ends[c][i][segments - 1] + ((t.across (segments, i, 0) * before[0] + t.across (segments, i, 1) * before[1])
                                                   + (t.across (segments, i, 2) * before[2] + t.across (segments, i, 3) * before[3]));
        history[c] = { in[c][2 + length - 1][segments - 1], in[c][2 + length - 2][segments - 1], after[0], after[0] - after[1],
                       after[2], after[3] };
    }

    // Each output set right by the response to its segment's starting history, and the segments
    // turned back into rows of samples.
    for (int c = 0; c < 2; ++c)
    {
        Eight y[length];
        const Eight* from = s[c];
        for (int k = 0; k < length; ++k)
        {
            const auto& r = tables[shared ? 0 : c]->output[k];
            y[k] = out[c][k] + ((r[0] * from[0] + r[1] * from[1]) + (r[2] * from[2] + r[3] * from[3]));
        }
        transpose (y);
        store (c, y, segments, at);
    }
}

// As many whole segments of [start, start + count) as there are, in pieces of up to eight, each
// piece's outputs to store (see piece()); moves the histories on. Returns the samples done.
template <bool dcExact, bool shared, bool sameInput = false, typename Sample, typename Store>
[[gnu::always_inline]] inline int run (const Sample* x0, const Sample* x1, int start, int count, const Sections* f,
                                       const FromRest* const* tables, History* history, Store&& store) noexcept
{
    const Sample* x[2] = { x0, x1 };
    int done = 0;
    for (int segments; (segments = std::min (lanes, (count - done) / length)) > 0; done += segments * length)
    {
        if (segments == lanes)
            piece<dcExact, shared, true, sameInput> (x, start + done, segments, f, tables, history, store);
        else
            piece<dcExact, shared, false, sameInput> (x, start + done, segments, f, tables, history, store);
    }
    return done;
}
} // namespace SegmentedSections
