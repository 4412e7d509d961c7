#include "MixStage.h"

void MixStage::prepare (int maximumBlockSize)
{
    dry.setSize (2, juce::jmax (1, maximumBlockSize), false, false, false);
    dry.clear();
    setMix (mix);
}

void MixStage::release()
{
    dry.setSize (0, 0);
}

void MixStage::setMix (float newMix) noexcept
{
    mix = juce::jlimit (0.0f, 1.0f, newMix);
    wetGain = mix;
    dryGain = 1.0f - mix;
}

void MixStage::storeDry (const float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < juce::jmin (numChannels, dry.getNumChannels()); ++ch)
        juce::FloatVectorOperations::copy (dry.getWritePointer (ch), channels[ch], numSamples);
}

void MixStage::mixInto (float* const* channels, int numChannels, int numSamples) noexcept
{
    const int k = juce::jmin (numChannels, dry.getNumChannels());

    if (! juce::exactlyEqual (bypassAmount, bypassTarget) || bypassAmount > 0.0f)
    {
        // Crossfade between the mixed output and the dry copy: out = (1 - b) x mixed + b x dry.
        float b = bypassAmount;
        for (int ch = 0; ch < k; ++ch)
        {
            float* x = channels[ch];
            const float* d = dry.getReadPointer (ch);
            b = bypassAmount;
            for (int i = 0; i < numSamples; ++i)
            {
                b = b < bypassTarget ? juce::jmin (bypassTarget, b + bypassStep) : juce::jmax (bypassTarget, b - bypassStep);
                const float mixed = wetGain * x[i] + dryGain * d[i];
                x[i] = mixed + b * (d[i] - mixed);
            }
        }
        bypassAmount = b;
        return;
    }

    // Fully wet is the common case: leave the processed samples untouched, bit for bit.
    if (juce::exactlyEqual (dryGain, 0.0f) && juce::exactlyEqual (wetGain, 1.0f))
        return;

    for (int ch = 0; ch < k; ++ch)
    {
        juce::FloatVectorOperations::multiply (channels[ch], wetGain, numSamples);
        juce::FloatVectorOperations::addWithMultiply (channels[ch], dry.getReadPointer (ch), dryGain, numSamples);
    }
}
