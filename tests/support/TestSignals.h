#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <functional>
#include <vector>

namespace TestSignals
{
// A deterministic signal that never repeats within a test: every sample is distinguishable.
inline float ramp (int channel, int i) { return 0.001f * static_cast<float> ((i % 997) + 1) * (channel == 0 ? 1.0f : -0.5f); }

inline juce::AudioBuffer<float> make (int numChannels, int numSamples, const std::function<float (int, int)>& fn)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, fn (ch, i));
    return buffer;
}

// A sine of 'amplitude' at 'hz', the same in every channel.
inline juce::AudioBuffer<float> sine (int numChannels, int numSamples, double rate, double hz, float amplitude)
{
    return make (numChannels, numSamples, [=] (int, int i)
                 { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate); });
}

// The same sine as one run of samples, for the stages that work on a single signal.
inline std::vector<float> sineSamples (double rate, double hz, int numSamples, float amplitude = 1.0f)
{
    std::vector<float> x ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
    return x;
}

inline juce::AudioBuffer<float> impulse (int numChannels, int numSamples, int at = 0, float height = 0.5f)
{
    return make (numChannels, numSamples, [=] (int, int i) { return i == at ? height : 0.0f; });
}

// Runs 'process' over 'buffer' in blocks of 'blockSize' (the last one shorter).
template <typename Fn>
void inBlocks (juce::AudioBuffer<float>& buffer, int blockSize, Fn&& process)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        process (view);
    }
}

// Index of the largest magnitude in a channel.
inline int peakIndex (const juce::AudioBuffer<float>& buffer, int channel = 0)
{
    int best = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}
} // namespace TestSignals
