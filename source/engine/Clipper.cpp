#include "Clipper.h"
#include "VectorClones.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// 2^z for -126 <= z <= 0, good to about one part in 10^7: enough for the tail of tanh, where
// it only decides digits far below the output's own precision.
inline float exp2Negative (float z) noexcept
{
    z = z > -126.0f ? z : -126.0f;                      // also takes a NaN to the floor
    const int i = static_cast<int> (z + 127.0f) - 127; // floor, since z + 127 > 0
    const float f = z - static_cast<float> (i);         // 0 <= f < 1
    const float p = 1.0f + f * (0.693147181f + f * (0.240226507f + f * (0.0555041087f + f * (0.00961812911f
                    + f * (0.00133335581f + f * (0.000154035304f + f * 0.0000152527338f))))));
    const std::uint32_t bits = static_cast<std::uint32_t> (i + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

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
    const float t = exp2Negative (-2.88539008f * ax);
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
