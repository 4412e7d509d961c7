#pragma once

#include <vector>

// The largest value over at least the last 'length' samples, for the boost ceiling: every sample
// of the lookahead window is known before the gain for it is chosen. The window is kept as the
// maxima of 32-sample pieces, so it may reach up to two pieces less two samples further back than
// asked: a peak is never missed, and is at most 1.4 ms (at 44.1 kHz) late to leave. O(1) per sample.
class PeakWindow
{
public:
    static constexpr int piece = 32;

    // Allocates; call outside the audio thread.
    void prepare (int maximumLength);
    void setLength (int samples) noexcept;
    void reset() noexcept;

    // out[i] >= max of in[] over the last 'length' samples up to and including i. In place is fine.
    void process (const float* in, float* out, int n) noexcept;

private:
    void closePiece() noexcept;

    std::vector<float> pieces; // maxima of the last whole pieces, a ring
    int mask = 0, next = 0;
    int piecesNeeded = 1;      // whole pieces that, with the current one, cover the window
    float current = 0.0f;      // maximum of the piece being filled
    int filled = 0;
    float older = 0.0f;        // maximum of the last piecesNeeded whole pieces
};
