/*
 * Turns attack and release times into one-pole coefficients and the hold into a sample count, then
 * runs the shared step over a block in place, carrying the envelope and hold counter across
 * blocks. Until prepare gives a sample rate, setTimes stores the times but leaves the timing
 * unchanged.
 */
#include "GainBallistics.h"
#include "FlushDenormals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

float GainBallistics::coefficientFor (float milliseconds, double rate) noexcept
{
    const double samples = static_cast<double> (milliseconds * 0.001f) * rate;
    // At 10 ms and 48 kHz: 480 samples, so c = 1 - exp(-1/480), about 0.00208.
    const double c = 1.0 - std::exp (-1.0 / samples);
    // A zero time gives c = 1 (the gain jumps at once); a NaN time also lands on 1.
    return static_cast<float> (std::isfinite (c) ? std::clamp (c, 0.0, 1.0) : 1.0);
}

void GainBallistics::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    recompute();
    reset();
}

void GainBallistics::setTimes (float attack, float release, float lookahead) noexcept
{
    attackMs = attack;
    releaseMs = release;
    lookaheadMs = lookahead;
    recompute();
}

void GainBallistics::recompute() noexcept
{
    if (sampleRate <= 0.0)
        return;

    // Lookahead 5 ms with attack 1 ms leaves a 4 ms hold: 192 samples at 48 kHz.
    const float hold = std::clamp (lookaheadMs - attackMs, 0.0f, 1000.0f);
    times.attackCoefficient = coefficientFor (attackMs, sampleRate);
    times.releaseCoefficient = coefficientFor (releaseMs, sampleRate);
    times.holdSamples = static_cast<int> (static_cast<double> (hold * 0.001f) * sampleRate);
}

void GainBallistics::process (float* g, int n) noexcept
{
    FlushDenormals noDenormals;

    // Works on local copies in the loop and writes them back after it.
    float s = state;
    int counter = holdCounter;
    const float a = times.attackCoefficient, r = times.releaseCoefficient;
    const int reload = times.holdSamples;

    for (int i = 0; i < n; ++i)
    {
        s = step (s, g[i], counter, a, r, reload);
        g[i] = s;
    }

    state = s;
    holdCounter = counter;
}
