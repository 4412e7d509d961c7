#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace Lv2Test
{
// Two tones under a level that steps between loud, medium, quiet and near-silent every quarter
// second, with a little noise: every stage of the processor has something to do.
inline juce::AudioBuffer<float> steppedTones (double rate, double seconds)
{
    const int length = static_cast<int> (rate * seconds);
    juce::AudioBuffer<float> buffer (2, length);
    juce::Random random (17);
    const float levels[] = { 0.9f, 0.2f, 0.02f, 0.5f, 0.002f, 0.7f };
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const float level = levels[static_cast<int> (t * 4.0) % 6];
        const float tone = static_cast<float> (0.7 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                                               + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3100.0 * t));
        buffer.setSample (0, i, level * tone + 0.001f * (random.nextFloat() - 0.5f));
        buffer.setSample (1, i, level * tone * 0.8f + 0.001f * (random.nextFloat() - 0.5f));
    }
    return buffer;
}

// A stereo sine at a peak level in dBFS.
inline juce::AudioBuffer<float> tone (double rate, double seconds, double hz, double peakDb)
{
    juce::AudioBuffer<float> buffer (2, static_cast<int> (rate * seconds));
    const auto amplitude = static_cast<float> (std::pow (10.0, peakDb / 20.0));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, amplitude * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate)));
    return buffer;
}

// A key as a kick or a voice gives it: bursts of a low sine, 'onSeconds' in every second,
// silence between them (the first burst starts at 0).
inline juce::AudioBuffer<float> keyBursts (double rate, double seconds, double hz = 60.0, double peakDb = -6.0, double onSeconds = 0.3)
{
    auto buffer = tone (rate, seconds, hz, peakDb);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::fmod (i / rate, 1.0) >= onSeconds)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.0f);
    return buffer;
}

inline juce::AudioBuffer<float> impulse (int length, int at, float height)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    buffer.setSample (0, at, height);
    buffer.setSample (1, at, height);
    return buffer;
}

inline int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    int best = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}

inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}
} // namespace Lv2Test
