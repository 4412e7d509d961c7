#include "UpwardEnvelope.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

float UpwardEnvelope::gateFor (float levelDb) const noexcept
{
    return std::clamp ((levelDb - floorDb) * (1.0f / floorWidthDb), 0.0f, 1.0f);
}

void UpwardEnvelope::process (float* g, const float* gates, const float* ceilings, int n, const GainBallistics& timing) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    float s = boost, open = gate;
    int counter = holdCounter;
    const float a = timing.attackCoefficient, r = timing.releaseCoefficient;
    const int reload = timing.holdSamples;

    for (int i = 0; i < n; ++i)
    {
        const float target = g[i];
        const float gateTarget = gates[i];
        if (gateTarget > 0.0f)
        {
            float c;
            if (s > target)
            {
                c = a;
                counter = reload;
            }
            else if (counter > 0)
            {
                --counter;
                c = 0.0f;
            }
            else
                c = r + (a - r) * (1.0f - open); // a boost the gate held back comes back at the attack's pace
            s += (target - s) * c;
        }
        if (s > ceilings[i])
        {
            s = ceilings[i];
            counter = reload;
        }
        open += (gateTarget - open) * (gateTarget > open ? a : r);
        g[i] = 1.0f + (s - 1.0f) * open;
    }

    boost = s;
    gate = open;
    holdCounter = counter;
}
