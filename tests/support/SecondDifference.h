#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// The click measure's yardstick: the largest second difference of any channel over [from, to).
// A step or a kink in the signal shows as a spike many times a steady tone's.
inline float largestSecondDifference (const juce::AudioBuffer<float>& b, int from, int to)
{
    float largest = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
    {
        const float* x = b.getReadPointer (ch);
        for (int i = juce::jmax (2, from); i < juce::jmin (to, b.getNumSamples()); ++i)
            largest = juce::jmax (largest, std::abs (x[i] - 2.0f * x[i - 1] + x[i - 2]));
    }
    return largest;
}
