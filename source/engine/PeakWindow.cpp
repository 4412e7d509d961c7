#include "PeakWindow.h"

#include <algorithm>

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
        float c = current;
        const float o = older;
        for (int j = i; j < i + run; ++j)
        {
            c = std::max (c, in[j]);
            out[j] = std::max (c, o);
        }
        current = c;
        filled += run;
        i += run;
        if (filled == piece)
            closePiece();
    }
}
