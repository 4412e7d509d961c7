#pragma once

#include "GainComputer.h"

#include <algorithm>

// The dynamics' static gain for a steady sine, as the engine's stages settle on it: the level the
// detector reads (dB, after INPUT) in, the gain in dB out. The upward curve's boost, never lifting
// the level or the sine's peak above the upward knee's top, and applied by at most what the sine's
// RMS level lies above the floor (none at or below it: a Peak detector reads a sine 3 dB above the
// RMS the floor hears); the downward curve's reduction. What the transfer curve draws, and what
// the engine answers for its own curves.
struct StaticCurve
{
    static constexpr float sineCrestDb = 3.0103f;

    static float gainDb (const GainComputer& upward, const GainComputer& downward, float floorDb, bool peakDetector,
                         float levelDb) noexcept
    {
        const float peakDb = peakDetector ? levelDb : levelDb + sineCrestDb;
        const float rmsDb = peakDb - sineCrestDb;
        const float ceiling = std::max (0.0f, upward.kneeTop() - std::max (levelDb, peakDb));
        const float cap = std::max (0.0f, rmsDb - floorDb);
        const float boost = std::min ({ upward.upwardBoostDb (levelDb), ceiling, cap });
        return boost - downward.downwardReductionDb (levelDb);
    }
};
