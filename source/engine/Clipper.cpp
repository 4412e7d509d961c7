#include "Clipper.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

void Clipper::process (float* const* channels, int numChannels, int n, float ceiling) const noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* x = channels[ch];
        if (mode == soft)
        {
            const float inverse = 1.0f / ceiling;
            for (int i = 0; i < n; ++i)
                x[i] = ceiling * std::tanh (x[i] * inverse);
        }
        else
            juce::FloatVectorOperations::clip (x, x, -ceiling, ceiling, n);
    }
}
