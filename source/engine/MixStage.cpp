#include "MixStage.h"
#include "VectorOps.h"

void MixStage::prepare (int maximumBlockSize)
{
    // Written before each block that reads it (not at all while fully wet without oversampling).
    dry.setSize (2, juce::jmax (1, maximumBlockSize), false, false, false);
    fades.setSize (2, juce::jmax (1, maximumBlockSize), false, false, false);
    setMix (mix);
}

void MixStage::release()
{
    dry.setSize (0, 0);
    fades.setSize (0, 0);
}

void MixStage::setMix (float newMix) noexcept
{
    setGains (juce::jlimit (0.0f, 1.0f, newMix));
    mixRamp.setCurrentAndTargetValue (mix);
}

void MixStage::setGains (float newMix) noexcept
{
    mix = newMix;
    wetGain = mix;
    dryGain = 1.0f - mix;
}

void MixStage::setMixTarget (float newMix) noexcept
{
    // Restarts from wherever a glide under way has got to.
    mixRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, newMix));
}

void MixStage::storeDry (const float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < juce::jmin (numChannels, dry.getNumChannels()); ++ch)
        juce::FloatVectorOperations::copy (dry.getWritePointer (ch), channels[ch], numSamples);
}

void MixStage::mixInto (float* const* channels, int numChannels, int numSamples) noexcept
{
    const int k = juce::jmin (numChannels, dry.getNumChannels());
    if (fading() && fades.getNumSamples() >= numSamples)
    {
        // The mix and the bypass amount, sample by sample, for every channel alike:
        // out = (1 - b) x (m x processed + (1 - m) x dry) + b x dry.
        float* m = fades.getWritePointer (0);
        float* b = fades.getWritePointer (1);
        for (int i = 0; i < numSamples; ++i)
        {
            m[i] = mixRamp.getNextValue();
            bypassAmount = bypassAmount < bypassTarget ? juce::jmin (bypassTarget, bypassAmount + bypassStep)
                                                       : juce::jmax (bypassTarget, bypassAmount - bypassStep);
            b[i] = bypassAmount;
        }
        setGains (mixRamp.getCurrentValue());
        for (int ch = 0; ch < k; ++ch)
        {
            float* x = channels[ch];
            const float* d = dry.getReadPointer (ch);
            for (int i = 0; i < numSamples; ++i)
            {
                const float mixed = m[i] * x[i] + (1.0f - m[i]) * d[i];
                x[i] = mixed + b[i] * (d[i] - mixed);
            }
        }
        return;
    }

    // Fully wet is the common case: leave the processed samples untouched, bit for bit.
    if (fullyWet())
        return;

    for (int ch = 0; ch < k; ++ch)
    {
        VectorOps::multiply (channels[ch], wetGain, numSamples);
        VectorOps::addWithMultiply (channels[ch], dry.getReadPointer (ch), dryGain, numSamples);
    }
}
