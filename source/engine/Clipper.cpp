#include "Clipper.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
// tanh through expm1, which keeps full relative precision near zero: several times faster
// than the library's tanhf, and within a few units in the last place of it.
inline float fastTanh (float x) noexcept
{
    if (x > 10.0f)
        return 1.0f;
    if (x < -10.0f)
        return -1.0f;
    const float e = std::expm1 (2.0f * x);
    return e / (e + 2.0f);
}
} // namespace

void Clipper::process (float* const* channels, int numChannels, int n, float ceiling) const noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* x = channels[ch];
        if (mode == soft)
        {
            const float inverse = 1.0f / ceiling;
            for (int i = 0; i < n; ++i)
                x[i] = ceiling * fastTanh (x[i] * inverse);
        }
        else
            juce::FloatVectorOperations::clip (x, x, -ceiling, ceiling, n);
    }
}
