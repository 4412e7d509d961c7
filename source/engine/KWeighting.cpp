#include "KWeighting.h"
#include "SegmentedSections.h"
#include "PairedSection.h"
#include "VectorClones.h"

#include <algorithm>
#include <cstring>

namespace
{
using Quad = PairedSection::Quad;
using Pair = PairedSection::Pair;
using Floats = float __attribute__ ((vector_size (16)));
inline Pair older (Quad v) noexcept { return PairedSection::older (v); }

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

// Inlined into each build of the entry points below, so that each runs it with its own instructions.
template <bool stereo, typename Sample>
[[gnu::always_inline]] inline void pairsIn (const Sample* x0, const Sample* x1, int start, int count, KWeighting::Channels c,
                                            double scale, double* out0, double* out1) noexcept
{
    auto highPass = PairedSection::from (c.highPass), shelf = PairedSection::from (c.shelf);
    const int end = start + count;
    int i = start;
    // A piece at a time, the samples are made safe, widened and woven into steps' lanes in a pass
    // of its own, so that the loop that waits on each step does nothing else.
    constexpr int piece = 64;
    alignas (32) double woven[2 * piece];
    while (i + 1 < end)
    {
        const int pairs = std::min (piece, end - i) / 2;
        for (int p = 0; p < pairs; ++p)
        {
            const Quad q = pairAt<stereo> (x0, x1, i + 2 * p);
            std::memcpy (woven + 4 * p, &q, sizeof q);
        }
        for (int p = 0; p < pairs; ++p, i += 2)
        {
            Quad q;
            std::memcpy (&q, woven + 4 * p, sizeof q);
            const Quad y = shelf.step (highPass.step (q));
            const Quad v = y * y * scale;
            out0[i - start] = v[0], out0[i - start + 1] = v[1];
            out1[i - start] = v[2], out1[i - start + 1] = v[3];
        }
    }
    if (i < end)
    {
        Sample last0[2] = { x0[i], 0 }, last1[2] = { stereo ? x1[i] : 0, 0 };
        const Pair y = shelf.single (highPass.single (older (pairAt<true> (last0, last1, 0))));
        const Pair v = y * y * scale;
        out0[i - start] = v[0];
        out1[i - start] = v[1];
    }
    highPass.save (c.highPass);
    shelf.save (c.shelf);
}

// Whole segments first (one build of them serves mono and stereo), then two samples a step.
template <typename Sample>
[[gnu::always_inline]] inline void squaresIn (const Sample* x0, const Sample* x1, int start, int count, KWeighting::Channels c,
                                              double scale, double* out0, double* out1) noexcept
{
    int done = 0;
    if (c.fromRest != nullptr && count >= SegmentedSections::length)
    {
        using namespace SegmentedSections;
        const Sections sections[1] = { { c.highPass[0], c.shelf[0] } }; // both channels' coefficients
        const FromRest* tables[1] = { c.fromRest };
        History history[2];
        for (int ch = 0; ch < 2; ++ch)
            history[ch] = { c.highPass[ch].x1, c.highPass[ch].x2, c.highPass[ch].y1, c.highPass[ch].y2, c.shelf[ch].y1, c.shelf[ch].y2 };
        double* const out[2] = { out0, out1 };
        done = run<false, true> (x0, x1, start, count, sections, tables, history,
                           [&] (int ch, Eight* rows, int segments, int at)
                           {
                               for (int j = 0; j < segments; ++j)
                               {
                                   const Eight v = rows[j] * rows[j] * scale;
                                   std::memcpy (out[ch] + (at - start) + j * length, &v, sizeof v);
                               }
                           });
        for (int ch = 0; ch < 2; ++ch)
        {
            const History& h = history[ch];
            c.highPass[ch].x1 = h.x1, c.highPass[ch].x2 = h.x2, c.highPass[ch].y1 = h.h1, c.highPass[ch].y2 = h.h2;
            c.shelf[ch].x1 = h.h1, c.shelf[ch].x2 = h.h2, c.shelf[ch].y1 = h.y1, c.shelf[ch].y2 = h.y2;
        }
        if (done == count)
            return;
    }
    if (x1 != nullptr)
        pairsIn<true> (x0, x1, start + done, count - done, c, scale, out0 + done, out1 + done);
    else
        pairsIn<false> (x0, x1, start + done, count - done, c, scale, out0 + done, out1 + done);
}
} // namespace

// Built for AVX-512 and AVX2 as well, where a step is one instruction (no FMA, so the same
// roundings on every machine).
VANTOREL_VECTOR_CLONES
void KWeighting::squares (const float* x0, const float* x1, int start, int count, Channels c, double scale, double* out0,
                          double* out1) noexcept
{
    squaresIn (x0, x1, start, count, c, scale, out0, out1);
}

VANTOREL_VECTOR_CLONES
void KWeighting::squares (const double* x0, const double* x1, int start, int count, Channels c, double scale, double* out0,
                          double* out1) noexcept
{
    squaresIn (x0, x1, start, count, c, scale, out0, out1);
}

// Position-weighted sums of the squares a run of the meters' window needs: per lane, then the
// lanes in a tree.
VANTOREL_VECTOR_CLONES
void KWeighting::sums (const double* const* squares, int n, double* sum, double* weighted) noexcept
{
    using Eight = SegmentedSections::Eight;
    Eight s[2] {}, w[2] {};
    Eight position { 1, 2, 3, 4, 5, 6, 7, 8 };
    int i = 0;
    for (; i + 8 <= n; i += 8, position += 8.0)
        for (int c = 0; c < 2; ++c)
        {
            Eight q;
            std::memcpy (&q, squares[c] + i, sizeof q);
            s[c] += q;
            w[c] += q * position;
        }
    auto total = [] (Eight v)
    {
        using Four = double __attribute__ ((vector_size (32)));
        const Four four = __builtin_shufflevector (v, v, 0, 1, 2, 3) + __builtin_shufflevector (v, v, 4, 5, 6, 7);
        return (four[0] + four[2]) + (four[1] + four[3]);
    };
    for (int c = 0; c < 2; ++c)
    {
        double a = total (s[c]), b = total (w[c]);
        for (int r = i; r < n; ++r)
            a += squares[c][r], b += squares[c][r] * static_cast<double> (r + 1);
        sum[c] = a;
        weighted[c] = b;
    }
}
