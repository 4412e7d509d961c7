#pragma once

#include "GainBallistics.h"

// The upward gain as applied: the curve's boost smoothed with the shared attack, release and hold,
// never above a ceiling (so a rising level withdraws the boost at once), and gated by the floor,
// so that nothing below it is lifted.
//
// The floor is compared with an RMS level (FloorLevel) whatever the detector, so it means the
// same level in every mode (a peak reading sits 10 dB and more above a noise's RMS). Above the
// floor the boost as applied is at most the level's distance above it (the floor's cap), so the
// output never falls or rises more than twice as fast as the input where the boost comes and
// goes: a fade passes through the floor smoothly. The cap leaves the boost itself alone, so a
// boost held through a pause between notes is still there for the next. The gate opens at the
// attack's pace and closes at the release's. While the level is below the floor the boost itself
// stands still, so a note's boost fades out with the gate instead of swelling in the quiet after
// it; while the gate is not fully open the boost rises at the attack's pace rather than the
// release's, so the first note after a gap is lifted from its start.
class UpwardEnvelope
{
public:
    void reset() noexcept
    {
        boost = 1.0f;
        gate = 0.0f;
        holdCounter = 0;
    }

    // In place: 'gains' holds the curve's static boost (>= 1) and becomes the applied boost.
    // 'floorCaps' holds the largest boost applied for each sample (>= 1; exactly 1 at or below the
    // floor, where it also shuts the gate), 'ceilings' the largest boost allowed (>= 1).
    void process (float* gains, const float* floorCaps, const float* ceilings, int n, const GainBallistics::Timing& timing) noexcept;
    // The same, with the downward envelope (whose timing is shared, over 'downGains') run in the same
    // pass: each is exactly what it is alone, but the two chains of dependent samples overlap.
    void processAlongside (GainBallistics& downward, float* downGains, float* gains, const float* floorCaps,
                           const float* ceilings, int n) noexcept;

private:
    float boost = 1.0f; // the curve's smoothed boost (linear)
    float gate = 0.0f;  // 0 closed .. 1 open
    int holdCounter = 0;
};
