#pragma once

// Small generated fixtures for what an upward compressor meets at low levels: noise floors,
// dither, fade-outs, hits after quiet passages, a sung phrase, a pad and a bass tone. Every one is
// deterministic (its own seed), stereo and identical in both channels.
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>

namespace QuietSignals
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

inline float gainOf (double dB) { return (float) std::pow (10.0, dB / 20.0); }
inline double decibelsOf (double linear) { return 20.0 * std::log10 (juce::jmax (linear, 1.0e-20)); }

// A small linear congruential generator: the same numbers on every machine.
struct Random
{
    std::uint32_t state;
    float uniform() // 0..1
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) * (1.0f / 16777216.0f);
    }
    float gaussian() // mean 0, deviation 1 (sum of twelve uniforms)
    {
        float sum = 0.0f;
        for (int i = 0; i < 12; ++i)
            sum += uniform();
        return sum - 6.0f;
    }
};

inline juce::AudioBuffer<float> stereo (int n)
{
    juce::AudioBuffer<float> b (2, n);
    b.clear();
    return b;
}

inline void copyLeftToRight (juce::AudioBuffer<float>& b) { b.copyFrom (1, 0, b, 0, 0, b.getNumSamples()); }

// White noise of the given RMS level, added from 'start' for 'length' samples.
inline void addNoise (juce::AudioBuffer<float>& b, int start, int length, double rmsDb, std::uint32_t seed)
{
    Random r { seed };
    const float g = gainOf (rmsDb);
    for (int i = start; i < start + length && i < b.getNumSamples(); ++i)
        b.addSample (0, i, g * r.gaussian());
    copyLeftToRight (b);
}

inline juce::AudioBuffer<float> noiseFloor (double rate, double seconds, double rmsDb)
{
    auto b = stereo ((int) (rate * seconds));
    addNoise (b, 0, b.getNumSamples(), rmsDb, 17u);
    return b;
}

// Triangular dither of one 16-bit step, as a dithered master's silence is (about -98 dBFS RMS).
inline juce::AudioBuffer<float> dither16 (double rate, double seconds)
{
    auto b = stereo ((int) (rate * seconds));
    Random r { 5u };
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, (r.uniform() + r.uniform() - 1.0f) / 32768.0f);
    copyLeftToRight (b);
    return b;
}

// A chord of three voices with three harmonics each.
inline float chord (double t)
{
    double y = 0.0;
    for (double f : { 196.0, 246.9, 293.7 })
        for (int h = 1; h <= 3; ++h)
            y += std::sin (twoPi * f * h * t + h) / h;
    return (float) (y / 4.0);
}

// A sustained pad whose level swells by +-4 dB at 0.4 Hz around the given RMS level.
inline juce::AudioBuffer<float> pad (double rate, double seconds, double rmsDb)
{
    auto b = stereo ((int) (rate * seconds));
    double sum = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double t = i / rate;
        const float y = chord (t) * gainOf (4.0 * std::sin (twoPi * 0.4 * t));
        b.setSample (0, i, y);
        sum += (double) y * y;
    }
    b.applyGain (gainOf (rmsDb) / (float) std::sqrt (sum / b.getNumSamples()));
    copyLeftToRight (b);
    return b;
}

// The pad fading out by 'depthDb' over its length, linearly in dB.
inline juce::AudioBuffer<float> fadeOut (double rate, double seconds, double startRmsDb, double depthDb)
{
    auto b = pad (rate, seconds, startRmsDb);
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, b.getSample (0, i) * gainOf (-depthDb * i / b.getNumSamples()));
    copyLeftToRight (b);
    return b;
}

// A sung phrase: eight notes of 0.35 s (harmonic voice, vibrato, 30 ms rise, 60 ms fall) with
// 0.15 s between them, scaled so that the notes' steady parts have the given RMS level, over the
// room's noise at -80 dBFS (a recorded voice is never surrounded by digital silence).
// 'steady' (optional) marks the notes' steady parts.
inline juce::AudioBuffer<float> vocalPhrase (double rate, double rmsDb, std::vector<bool>* steady = nullptr)
{
    const int note = (int) (0.35 * rate), gap = (int) (0.15 * rate), rise = (int) (0.03 * rate), fall = (int) (0.06 * rate);
    const double pitches[] = { 220.0, 247.0, 262.0, 294.0, 262.0, 330.0, 294.0, 247.0 };
    auto b = stereo ((int) (0.3 * rate) + 8 * (note + gap));
    std::vector<bool> marks ((size_t) b.getNumSamples(), false);
    double sum = 0.0;
    int count = 0;
    for (int k = 0; k < 8; ++k)
    {
        const int start = (int) (0.3 * rate) + k * (note + gap);
        double phase = 0.0;
        for (int i = 0; i < note; ++i)
        {
            const double t = i / rate;
            phase += twoPi * pitches[k] * (1.0 + 0.01 * std::sin (twoPi * 5.5 * t)) / rate;
            const double env = juce::jmin (1.0, i / (double) rise, (note - i) / (double) fall);
            double y = 0.0;
            for (int h = 1; h <= 6; ++h)
                y += std::sin (h * phase) / h;
            b.setSample (0, start + i, (float) (env * y));
            if (env >= 1.0)
            {
                marks[(size_t) (start + i)] = true;
                sum += y * y;
                ++count;
            }
        }
    }
    b.applyGain (gainOf (rmsDb) / (float) std::sqrt (sum / count));
    addNoise (b, 0, b.getNumSamples(), -80.0, 23u);
    if (steady != nullptr)
        *steady = marks;
    return b;
}

// A kick (80 Hz falling towards 50 Hz, 120 ms decay) or a snare-like burst (noise that starts at
// full height) with the given peak, written over whatever the buffer holds from 'at'.
enum class Hit { kick, snare };
inline void addHit (juce::AudioBuffer<float>& b, double rate, int at, Hit hit, double peakDb)
{
    Random r { 99u };
    const int n = juce::jmin ((int) (0.5 * rate), b.getNumSamples() - at);
    std::vector<float> y ((size_t) n);
    double phase = 0.0;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        if (hit == Hit::kick)
        {
            phase += twoPi * (50.0 + 30.0 * std::exp (-t / 0.05)) / rate;
            y[(size_t) i] = (float) (std::sin (phase) * std::exp (-t / 0.12));
        }
        else
            y[(size_t) i] = (float) (r.gaussian() * std::exp (-t / 0.06));
        peak = juce::jmax (peak, std::abs (y[(size_t) i]));
    }
    const float g = gainOf (peakDb) / peak;
    for (int i = 0; i < n; ++i)
        b.setSample (0, at + i, b.getSample (0, at + i) + g * y[(size_t) i]);
    copyLeftToRight (b);
}

inline juce::AudioBuffer<float> sine (double rate, double seconds, double hz, double peakDb)
{
    auto b = stereo ((int) (rate * seconds));
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, gainOf (peakDb) * (float) std::sin (twoPi * hz * i / rate));
    copyLeftToRight (b);
    return b;
}

// RMS level in dB of channel 0 over [start, start + n).
inline double rmsDb (const juce::AudioBuffer<float>& b, int start, int n)
{
    double sum = 0.0;
    for (int i = start; i < start + n; ++i)
        sum += (double) b.getSample (0, i) * b.getSample (0, i);
    return 10.0 * std::log10 (juce::jmax (sum / juce::jmax (1, n), 1.0e-30));
}

inline double peakDb (const juce::AudioBuffer<float>& b, int start, int n)
{
    return decibelsOf (juce::jmax (b.getMagnitude (0, start, n), b.getMagnitude (1, start, n)));
}
} // namespace QuietSignals
