#pragma once

#include "GainBallistics.h"

// The upward gain as applied: the curve's boost smoothed with the shared attack, release and hold,
// never above a ceiling (so a rising level withdraws the boost at once), and faded in and out by a
// gate on the level, so that nothing below the floor is lifted.
//
// The gate opens at the attack's pace and closes at the release's. While the level is below the
// floor the boost itself stands still, so a note's boost fades out with the gate instead of
// swelling in the quiet after it; while the gate is not fully open the boost rises at the attack's
// pace rather than the release's, so the first note after a gap is lifted from its start.
class UpwardEnvelope
{
public:
    float floorDb = -60.0f;
    // Over this much above the floor the gate opens fully.
    static constexpr float floorWidthDb = 3.0f;

    void reset() noexcept
    {
        boost = 1.0f;
        gate = 0.0f;
        holdCounter = 0;
    }

    // The gate's target for a level in dB: 0 at the floor and below, 1 from floor + width up.
    float gateFor (float levelDb) const noexcept
    {
        const float g = (levelDb - floorDb) * (1.0f / floorWidthDb);
        return g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
    }

    // In place: 'gains' holds the curve's static boost (>= 1) and becomes the applied boost.
    // 'gates' holds gateFor() of each sample's level, 'ceilings' the largest boost allowed (>= 1).
    void process (float* gains, const float* gates, const float* ceilings, int n, const GainBallistics& timing) noexcept;
    // The same, with the downward envelope ('timing' itself, over 'downGains') run in the same
    // pass: each is exactly what it is alone, but the two chains of dependent samples overlap.
    void processAlongside (GainBallistics& downward, float* downGains, float* gains, const float* gates,
                           const float* ceilings, int n) noexcept;

    float boost = 1.0f; // the curve's smoothed boost (linear)
    float gate = 0.0f;  // 0 closed .. 1 open
    int holdCounter = 0;
};
