/*
 * Turns detector levels into gains along a static curve with an optional soft knee, either one dB
 * level at a time or over whole blocks of linear levels. shape() derives the slope, the knee
 * reciprocal and the soft flag from the ratio and knee, and boost() and reduction() pick the
 * region by comparing the level with kneeLow, kneeHigh and threshold as stored by setCurve. The
 * block loops convert each sample to dB, evaluate templated select-only copies of the same curves
 * and clamp the resulting gains. The grouped variants fill 16-sample groups that lie entirely past
 * a curve's edge with unity gain instead of evaluating them.
 */
#include "GainComputer.h"
#include "FastMath.h"
#include "VectorClones.h"

#include <algorithm>
#include <cmath>

GainComputer::Shape GainComputer::shape() const noexcept
{
    // With a zero knee the reciprocal is 0 rather than a division by zero; it is only used when
    // soft, which needs knee > 0.01.
    const float inverseKnee = knee > 0.0f ? 1.0f / knee : 0.0f;
    // slope = 1 - 1/ratio: ratio 4 gives 0.75, so a level 8 dB past the threshold gets 6 dB of
    // gain change, and ratio 1 gives slope 0 and no change. The second field is 1/(2 knee).
    return { 1.0f - 1.0f / ratio, 0.5f * inverseKnee, knee > 0.01f };
}

float GainComputer::boost (const Shape& s, float l) const noexcept
{
    if (s.soft)
    {
        if (l >= kneeHigh)
            return 0.0f;
        if (l > kneeLow)
            return s.slope * (kneeHigh - l) * (kneeHigh - l) * s.inverseTwoKnee;
        return s.slope * (threshold - l);
    }
    return l < threshold ? s.slope * (threshold - l) : 0.0f;
}

float GainComputer::reduction (const Shape& s, float l) const noexcept
{
    if (s.soft)
    {
        if (l <= kneeLow)
            return 0.0f;
        if (l < kneeHigh)
            return s.slope * (l - kneeLow) * (l - kneeLow) * s.inverseTwoKnee;
        return s.slope * (l - threshold);
    }
    return l > threshold ? s.slope * (l - threshold) : 0.0f;
}

float GainComputer::upwardBoostDb (float levelDb) const noexcept { return boost (shape(), levelDb); }
float GainComputer::downwardReductionDb (float levelDb) const noexcept { return reduction (shape(), levelDb); }

// The per-block curves below run without branches or library calls (see FastMath.h), so that the
// compiler evaluates them several samples at a time; where a value must be exactly 1 (silence,
// levels outside a curve) a select makes it so.
static inline float decibelsOf (float level) noexcept
{
    // Levels under silenceLevel are raised to it so the log never sees zero or negatives. The
    // result is then floored at -100 dB, above silenceLevel's -200.
    return std::max (-100.0f, FastMath::gainToDecibels (std::max (level, GainComputer::silenceLevel)));
}

static inline float boostGain (float boostDb) noexcept
{
    const float g = std::min (std::max (FastMath::decibelsToGain (boostDb), 1.0f), 1000.0f);
    // The boost is capped at 1000 (+60 dB). The select gives exactly 1 where there is no boost,
    // whatever the approximate exponential returns at 0 dB.
    return boostDb > 0.0f ? g : 1.0f;
}

static inline float reductionGain (float reductionDb) noexcept
{
    const float g = std::min (std::max (FastMath::decibelsToGain (-reductionDb), 0.0f), 1.0f);
    // Reductions of 100 dB or more give exactly 0, and none gives exactly 1.
    return reductionDb <= 0.0f ? 1.0f : (reductionDb < 100.0f ? g : 0.0f);
}

// A level this far past the edge where a curve stops acting is past it in dB as well, whatever the
// rounding of either side: there the curve's gain is exactly 1.
static constexpr float edgeMargin = 1.0e-4f;

// The curves as selects between values computed on every sample, for the loops (boost() and
// reduction() give the same numbers).
template <bool soft>
static inline float boostOf (const GainComputer::Edges& c, float slope, float inverseTwoKnee, float l) noexcept
{
    const float line = slope * (c.threshold - l);
    if constexpr (soft)
    {
        const float k = c.kneeHigh - l;
        const float inKnee = slope * k * k * inverseTwoKnee;
        // Both candidates are computed on every sample and one is chosen, so the loop holds no
        // branch.
        return l >= c.kneeHigh ? 0.0f : (l > c.kneeLow ? inKnee : line);
    }
    return l < c.threshold ? line : 0.0f;
}

template <bool soft>
static inline float reductionOf (const GainComputer::Edges& c, float slope, float inverseTwoKnee, float l) noexcept
{
    const float line = slope * (l - c.threshold);
    if constexpr (soft)
    {
        const float k = l - c.kneeLow;
        const float inKnee = slope * k * k * inverseTwoKnee;
        return l <= c.kneeLow ? 0.0f : (l < c.kneeHigh ? inKnee : line);
    }
    return l > c.threshold ? line : 0.0f;
}

template <bool soft>
VANTOREL_VECTOR_CLONES static void upwardGains (const GainComputer::Edges& c, float slope, float inverseTwoKnee, float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float g = boostGain (boostOf<soft> (c, slope, inverseTwoKnee, decibelsOf (x[i])));
        // Samples under silenceLevel get exactly 1 instead of the boost at the -100 dB floor.
        x[i] = x[i] >= GainComputer::silenceLevel ? g : 1.0f;
    }
}

void GainComputer::processUpward (float* x, int n) const noexcept
{
    const auto s = shape();
    // The knee choice is made once per block, so each loop is built without it.
    s.soft ? upwardGains<true> (edges(), s.slope, s.inverseTwoKnee, x, n) : upwardGains<false> (edges(), s.slope, s.inverseTwoKnee, x, n);
}

// Groups of samples all beyond where a curve acts (most of them, on most material, for one curve
// or the other) are filled with unity gain without evaluating the curve, which gives exactly 1
// there as well.
constexpr int group = 16;

template <bool soft>
static inline void upwardGainsAndLevelsIn (const GainComputer::Edges& c, float slope, float inverseTwoKnee, float beyond,
                                           const float* x, float* gains, float* levelsDb, int begin, int end) noexcept
{
    for (int i = begin; i < end; ++i)
    {
        const float l = decibelsOf (x[i]);
        const float g = boostGain (boostOf<soft> (c, slope, inverseTwoKnee, l));
        const bool above = x[i] > beyond;
        const bool heard = x[i] >= GainComputer::silenceLevel;
        // Each sample lands in one of three cases: past beyond it reads aboveAllDb with gain 1,
        // silent reads silenceDb with gain 1, and otherwise it gets its dB level and the curve's
        // gain.
        levelsDb[i] = above ? GainComputer::aboveAllDb : (heard ? l : GainComputer::silenceDb);
        gains[i] = above || ! heard ? 1.0f : g;
    }
}

template <bool soft>
VANTOREL_VECTOR_CLONES static void upwardGainsAndLevels (const GainComputer::Edges& c, float slope, float inverseTwoKnee, float beyond,
                                                         const float* x, float* gains, float* levelsDb, int n) noexcept
{
    int i = 0;
    for (; i + group <= n; i += group)
    {
        float lowest = x[i];
        for (int k = 1; k < group; ++k)
            lowest = std::min (lowest, x[i + k]);
        // Only if the group's minimum exceeds beyond is every sample past it; the fill then gives
        // what the per-sample path would.
        if (lowest > beyond)
        {
            std::fill (gains + i, gains + i + group, 1.0f);
            std::fill (levelsDb + i, levelsDb + i + group, GainComputer::aboveAllDb);
        }
        else
            upwardGainsAndLevelsIn<soft> (c, slope, inverseTwoKnee, beyond, x, gains, levelsDb, i, i + group);
    }
    // This covers the last n mod 16 samples, or all of them when n < 16.
    upwardGainsAndLevelsIn<soft> (c, slope, inverseTwoKnee, beyond, x, gains, levelsDb, i, n);
}

void GainComputer::processUpward (const float* x, float* gains, float* levelsDb, int n, float exactBelowDb) const noexcept
{
    const auto s = shape();
    const float boostEnds = s.soft ? kneeHigh : threshold;
    // The edge in linear terms, raised by edgeMargin so that a sample above it is past the edge in
    // dB too. With kneeHigh -20 and exactBelowDb -30 it is 0.1 * 1.0001.
    const float beyond = FastMath::decibelsToGain (std::max (boostEnds, exactBelowDb)) * (1.0f + edgeMargin);
    if (s.soft)
        upwardGainsAndLevels<true> (edges(), s.slope, s.inverseTwoKnee, beyond, x, gains, levelsDb, n);
    else
        upwardGainsAndLevels<false> (edges(), s.slope, s.inverseTwoKnee, beyond, x, gains, levelsDb, n);
}

template <bool soft>
static inline void downwardGainsIn (const GainComputer::Edges& c, float slope, float inverseTwoKnee, float below, const float* x,
                                    float* gains, int begin, int end) noexcept
{
    for (int i = begin; i < end; ++i)
    {
        const float g = reductionGain (reductionOf<soft> (c, slope, inverseTwoKnee, decibelsOf (x[i])));
        // The below test makes each sample's gain agree with the group fill, so the result does
        // not depend on where groups fall.
        gains[i] = x[i] >= GainComputer::silenceLevel && x[i] >= below ? g : 1.0f;
    }
}

template <bool soft>
VANTOREL_VECTOR_CLONES static void downwardGains (const GainComputer::Edges& c, float slope, float inverseTwoKnee, float below, const float* x,
                                                  float* gains, int n) noexcept
{
    int i = 0;
    for (; i + group <= n; i += group)
    {
        float highest = x[i];
        for (int k = 1; k < group; ++k)
            highest = std::max (highest, x[i + k]);
        if (highest < below)
            std::fill (gains + i, gains + i + group, 1.0f);
        else
            downwardGainsIn<soft> (c, slope, inverseTwoKnee, below, x, gains, i, i + group);
    }
    downwardGainsIn<soft> (c, slope, inverseTwoKnee, below, x, gains, i, n);
}

void GainComputer::processDownward (const float* x, float* gains, int n) const noexcept
{
    const auto s = shape();
    // The edge is lowered by edgeMargin here, because the downward curve acts above its edge.
    const float below = FastMath::decibelsToGain (s.soft ? kneeLow : threshold) * (1.0f - edgeMargin);
    if (s.soft)
        downwardGains<true> (edges(), s.slope, s.inverseTwoKnee, below, x, gains, n);
    else
        downwardGains<false> (edges(), s.slope, s.inverseTwoKnee, below, x, gains, n);
}

// Both curves from one conversion to dB per sample (for callers that need both on one level).
void GainComputer::processBoth (const GainComputer& up, const GainComputer& down, const float* x,
                                float* upGains, float* downGains, int n) noexcept
{
    // Each output receives a copy of the levels and is then turned into gains in place by the
    // single-array processUpward and processDownward.
    std::copy (x, x + n, upGains);
    std::copy (x, x + n, downGains);
    up.processUpward (upGains, n);
    down.processDownward (downGains, n);
}
