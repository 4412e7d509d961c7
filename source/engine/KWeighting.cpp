#include "KWeighting.h"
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
inline Pair newer (Quad v) noexcept { return PairedSection::newer (v); }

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
[[gnu::always_inline]] inline void energiesIn (const Sample* x0, const Sample* x1, int start, int count, KWeighting::Channels c, double scale,
                        double* sum, double* weighted) noexcept
{
    auto highPass = PairedSection::from (c.highPass), shelf = PairedSection::from (c.shelf);
    Quad sums {}, weightedSums {}, position { 1.0, 2.0, 1.0, 2.0 };
    const Quad two { 2.0, 2.0, 2.0, 2.0 };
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
            sums += v;
            weightedSums += v * position;
            position += two;
        }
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

// Built for AVX-512 and AVX2 as well, where a step of four lanes is one instruction (no FMA, so
// the same roundings on every machine).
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
