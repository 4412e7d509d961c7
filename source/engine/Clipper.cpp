#include "Clipper.h"
#include "VectorClones.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
// tanh without a library call and without branches, so that the soft clipper's loop
// vectorises: one odd [13/6] rational function of the input clamped to +-7.9053 (beyond which
// tanh rounds to 1 in single precision), within 4e-7 of tanh everywhere (-128 dB) and never above
// 1 in magnitude. One division per sample, no exponential.
inline float tanhApprox (float x) noexcept
{
    constexpr float edge = 7.90531110763549805f;
    const float lo = x < -edge ? -edge : x;
    const float xc = lo > edge ? edge : lo;
    const float x2 = xc * xc;
    const float p = xc * (4.89352455891786e-03f + x2 * (6.37261928875436e-04f + x2 * (1.48572235717979e-05f
                    + x2 * (5.12229709037114e-08f + x2 * (-8.60467152213735e-11f + x2 * (2.00018790482477e-13f
                    + x2 * -2.76076847742355e-16f))))));
    const float q = 4.89352518554385e-03f + x2 * (2.26843463243900e-03f + x2 * (1.18534705686654e-04f
                    + x2 * 1.19825839466702e-06f));
    return p / q;
}

VANTOREL_VECTOR_CLONES
void softClip (float* x, int n, float ceiling) noexcept
{
    const float inverse = 1.0f / ceiling;
   #pragma omp simd
    for (int i = 0; i < n; ++i)
        x[i] = ceiling * tanhApprox (x[i] * inverse);
}
} // namespace

void Clipper::process (int mode, float* const* channels, int numChannels, int n, float ceiling) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* x = channels[ch];
        if (mode == soft)
            softClip (x, n, ceiling);
        else
            juce::FloatVectorOperations::clip (x, x, -ceiling, ceiling, n);
    }
}
