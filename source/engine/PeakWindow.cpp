#include "PeakWindow.h"
#include "VectorClones.h"

#include <algorithm>
#include <cstring>

void PeakWindow::prepare (int maximumLength)
{
    int size = 1;
    while (size < maximumLength / piece + 2)
        size *= 2;
    pieces.assign ((size_t) size, 0.0f);
    mask = size - 1;
    piecesNeeded = std::min (piecesNeeded, size);
    reset();
}

void PeakWindow::setLength (int samples) noexcept
{
    // The current piece holds at least one sample, so length - 1 more must lie in whole pieces.
    const int needed = (std::max (1, samples) - 1 + piece - 1) / piece;
    piecesNeeded = std::clamp (needed, 0, mask + 1);
}

void PeakWindow::reset() noexcept
{
    std::fill (pieces.begin(), pieces.end(), 0.0f);
    next = 0;
    current = 0.0f;
    filled = 0;
    older = 0.0f;
}

void PeakWindow::closePiece() noexcept
{
    pieces[(size_t) next] = current;
    next = (next + 1) & mask;
    current = 0.0f;
    filled = 0;
    older = 0.0f;
    for (int k = 1; k <= piecesNeeded; ++k)
        older = std::max (older, pieces[(size_t) ((next - k) & mask)]);
}

// out[j] = max (o, c, in[first] .. in[j]) over a run; returns max (c, the run). Eight samples at a
// time: their running maximum in three shifted steps, then the maximum carried in. Maxima are
// exact, so this gives what a sample-by-sample loop gives, bit for bit. The magnitudes are finite
// and never below 0, so a shift brings in 0. Built for AVX-512 and AVX2 as well.
VANTOREL_VECTOR_CLONES
static float runningMaximum (const float* in, float* out, int count, float c, float o) noexcept
{
    using V = float __attribute__ ((vector_size (32)));
    const V zero {}, floor = zero + o;
    int j = 0;
    for (; j + 8 <= count; j += 8)
    {
        V v;
        std::memcpy (&v, in + j, sizeof v);
        auto atLeast = [] (V a, V b) { return a > b ? a : b; };
        v = atLeast (v, __builtin_shufflevector (v, zero, 8, 0, 1, 2, 3, 4, 5, 6));
        v = atLeast (v, __builtin_shufflevector (v, zero, 8, 8, 0, 1, 2, 3, 4, 5));
        v = atLeast (v, __builtin_shufflevector (v, zero, 8, 8, 8, 8, 0, 1, 2, 3));
        v = atLeast (v, zero + c);
        c = v[7];
        const V shown = atLeast (v, floor);
        std::memcpy (out + j, &shown, sizeof shown);
    }
    for (; j < count; ++j)
    {
        c = std::max (c, in[j]);
        out[j] = std::max (c, o);
    }
    return c;
}

void PeakWindow::process (const float* in, float* out, int n) noexcept
{
    if (pieces.empty())
    {
        std::copy (in, in + n, out);
        return;
    }

    for (int i = 0; i < n;)
    {
        const int run = std::min (n - i, piece - filled);
        current = runningMaximum (in + i, out + i, run, current, older);
        filled += run;
        i += run;
        if (filled == piece)
            closePiece();
    }
}
