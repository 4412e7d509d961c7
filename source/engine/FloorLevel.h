#pragma once

#include <vector>

// The RMS level the floor is compared with: over windowMs, whatever the detector.
// A floor decides slowly, so the level is worked out once per group of 16 samples (the squares
// summed side by side, the window a running sum of whole groups) and joined sample by sample
// from one group's level to the next, one group late. Only complete groups count and each is
// summed in one fixed order, so the levels do not depend on where blocks begin. Silence reads
// exactly zero.
class FloorLevel
{
public:
    static constexpr int group = 16;
    static constexpr double windowMs = 20.0;

    // Allocates; call outside the audio thread.
    void prepare (double sampleRate);
    void reset() noexcept;

    // levels[i]: the RMS level (linear) for x[i]; levels may be x.
    void process (const float* x, float* levels, int n) noexcept;

private:
    void closeGroup (float sumOfSquares) noexcept;

    std::vector<float> ring; // each whole group's sum of squares
    int groups = 1, next = 0, nonZero = 0;
    double sum = 0.0, inverseWindow = 1.0;
    float pending[group] {}; // squares of the group being filled
    int filled = 0;
    float before = 0.0f, latest = 0.0f; // the last two groups' levels
};
