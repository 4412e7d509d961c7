#pragma once

#include <vector>

// The largest value over the last 'length' samples, in O(1) per sample (a queue of the values that
// can still become the maximum). The boost ceiling reads it over the lookahead window, so that
// every sample the gain will meet is known before the gain for it is chosen.
class PeakWindow
{
public:
    // Allocates; call outside the audio thread.
    void prepare (int maximumLength);
    void setLength (int samples) noexcept;
    void reset() noexcept;

    // out[i] = max of in[] over the last 'length' samples up to and including i. In place is fine.
    void process (const float* in, float* out, int n) noexcept;

private:
    std::vector<float> values;
    std::vector<long long> times;
    int mask = 0;
    int head = 0, count = 0; // the queue: positions head .. head + count - 1, oldest first
    int length = 1;
    long long now = 0;
};
