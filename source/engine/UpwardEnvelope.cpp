#include "UpwardEnvelope.h"
#include "FlushDenormals.h"

#include <algorithm>

#include <juce_audio_basics/juce_audio_basics.h>


void UpwardEnvelope::process (float* g, const float* floorCaps, const float* ceilings, int n, const GainBallistics::Timing& timing) noexcept
{
    FlushDenormals noDenormals;

    float s = boost, open = gate;
    int counter = holdCounter;
    const float a = timing.attackCoefficient, r = timing.releaseCoefficient;
    const int reload = timing.holdSamples;

    for (int i = 0; i < n; ++i)
    {
        const float gateTarget = floorCaps[i] > 1.0f ? 1.0f : 0.0f;
        // A boost the gate held back comes back at the attack's pace.
        if (gateTarget > 0.0f)
            s = GainBallistics::step (s, g[i], counter, a, r + (a - r) * (1.0f - open), reload);
        if (s > ceilings[i])
        {
            s = ceilings[i];
            counter = reload;
        }
        open += (gateTarget - open) * (gateTarget > open ? a : r);
        const float applied = 1.0f + (s - 1.0f) * open;
        g[i] = std::min (applied, floorCaps[i]);
    }

    boost = s;
    gate = open;
    holdCounter = counter;
}

void UpwardEnvelope::processAlongside (GainBallistics& downward, float* downGains, float* g, const float* floorCaps,
                                       const float* ceilings, int n) noexcept
{
    FlushDenormals noDenormals;

    float s = boost, open = gate, d = downward.state;
    int counter = holdCounter, downCounter = downward.holdCounter;
    const float a = downward.times.attackCoefficient, r = downward.times.releaseCoefficient;
    const int reload = downward.times.holdSamples;

    auto downStep = [&] (int i)
    {
        d = GainBallistics::step (d, downGains[i], downCounter, a, r, reload);
        downGains[i] = d;
    };

    // Most of the time the boost rests: no boost asked, nothing above it to cap, and the gate
    // either fully open and asked to stay so, or fully closed and asked to stay so. Then a group
    // of samples changes nothing but the hold's count (while open) and gives unity, exactly as
    // the step below would, and only the downward envelope runs.
    constexpr int group = 16;
    for (int start = 0; start < n; start += group)
    {
        const int end = std::min (start + group, n);
        const bool open1 = juce::exactlyEqual (open, 1.0f) && juce::exactlyEqual (s, 1.0f);
        const bool closed = juce::exactlyEqual (open, 0.0f);
        bool rests = open1 || closed;
        for (int i = start; i < end && rests; ++i)
            rests = open1 ? (juce::exactlyEqual (g[i], 1.0f) && floorCaps[i] > 1.0f && ceilings[i] >= 1.0f)
                          : (! (floorCaps[i] > 1.0f) && s <= ceilings[i]);
        if (rests)
        {
            for (int i = start; i < end; ++i)
            {
                downStep (i);
                g[i] = 1.0f;
            }
            if (open1)
                counter = std::max (0, counter - (end - start));
            continue;
        }

        for (int i = start; i < end; ++i)
        {
            downStep (i);

            const float gateTarget = floorCaps[i] > 1.0f ? 1.0f : 0.0f;
            int stepped = counter;
            const float moved = GainBallistics::step (s, g[i], stepped, a, r + (a - r) * (1.0f - open), reload);
            const bool follows = gateTarget > 0.0f;
            s = follows ? moved : s;
            counter = follows ? stepped : counter;
            const bool capped = s > ceilings[i];
            s = capped ? ceilings[i] : s;
            counter = capped ? reload : counter;
            open += (gateTarget - open) * (gateTarget > open ? a : r);
            g[i] = std::min (1.0f + (s - 1.0f) * open, floorCaps[i]);
        }
    }

    boost = s;
    gate = open;
    holdCounter = counter;
    downward.state = d;
    downward.holdCounter = downCounter;
}
