#include "Clipper.h"
#include "FastMath.h"
#include "VectorClones.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
// tanh without a library call and without branches, so that the soft clipper's loop
// vectorises: a [7/6] Pade approximant below |x| = 2.5 (error under 1.5e-7), and
// (1 - t) / (1 + t) with t = exp(-2|x|) above.
inline float tanhApprox (float x) noexcept
{
    const float lo = x < -10.0f ? -10.0f : x;
    const float xc = lo > 10.0f ? 10.0f : lo;
    const float ax = std::fabs (xc);
    const float x2 = xc * xc;
    const float pade = xc * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2)))
                       / (135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2)));
    const float t = FastMath::exp2 (-2.88539008f * ax);
    const float tail = std::copysign ((1.0f - t) / (1.0f + t), xc);
    return ax < 2.5f ? pade : tail;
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

void Clipper::process (float* const* channels, int numChannels, int n, float ceiling) const noexcept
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
