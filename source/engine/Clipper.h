#pragma once

// Output clipper with a fixed ceiling: soft (ceiling x tanh(x / ceiling)) or hard (clamp).
class Clipper
{
public:
    enum Mode { soft = 0, hard = 1 };

    // In place. No state: the clippers can be switched or blended on any sample.
    static void process (int mode, float* const* channels, int numChannels, int n, float ceiling = 1.0f) noexcept;
};
