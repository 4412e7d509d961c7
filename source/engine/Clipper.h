#pragma once

// Output clipper with a fixed ceiling: soft (ceiling x tanh(x / ceiling)) or hard (clamp).
class Clipper
{
public:
    enum Mode { soft = 0, hard = 1 };
    int mode = hard;

    void process (float* const* channels, int numChannels, int n, float ceiling = 1.0f) const noexcept;
};
