#include "GainComputer.h"

#include <algorithm>
#include <cmath>

float GainComputer::levelToDecibels (float level) noexcept
{
    return level > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (level)) : -100.0f;
}

GainComputer::Shape GainComputer::shape() const noexcept
{
    const float inverseKnee = knee > 0.0f ? 1.0f / knee : 0.0f;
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

// Most levels sit outside one curve or the other: no power to compute for them.
// 10^(dB / 20) as exp(dB x ln(10) / 20): the same value to within rounding, at half the cost.
static inline float decibelsToGain (float dB) noexcept
{
    constexpr float ln10Over20 = 0.11512925464970228f;
    return std::exp (dB * ln10Over20);
}

float GainComputer::boostToGain (float u) noexcept
{
    return u > 0.0f ? std::clamp (decibelsToGain (u), 1.0f, 1000.0f) : 1.0f;
}

float GainComputer::reductionToGain (float r) noexcept
{
    if (r <= 0.0f)
        return 1.0f;
    return -r > -100.0f ? std::clamp (decibelsToGain (-r), 0.0f, 1.0f) : 0.0f;
}

void GainComputer::processUpward (float* x, int n) const noexcept
{
    const auto s = shape();
    for (int i = 0; i < n; ++i)
        x[i] = x[i] >= silenceLevel ? boostToGain (boost (s, levelToDecibels (x[i]))) : 1.0f;
}

// A level this far past the edge where a curve stops acting is past it in dB as well, whatever the
// rounding of either side: there the curve's gain is exactly 1 without a logarithm.
static constexpr float edgeMargin = 1.0e-4f;

static float linearOf (float dB) noexcept { return std::exp (dB * 0.11512925464970228f); }

void GainComputer::processUpward (const float* x, float* gains, float* levelsDb, int n, float exactBelowDb) const noexcept
{
    const auto s = shape();
    const float boostEnds = s.soft ? kneeHigh : threshold;
    const float beyond = linearOf (std::max (boostEnds, exactBelowDb)) * (1.0f + edgeMargin);
    for (int i = 0; i < n; ++i)
    {
        if (x[i] > beyond)
        {
            levelsDb[i] = aboveAllDb;
            gains[i] = 1.0f;
            continue;
        }
        const bool heard = x[i] >= silenceLevel;
        levelsDb[i] = heard ? levelToDecibels (x[i]) : silenceDb;
        gains[i] = heard ? boostToGain (boost (s, levelsDb[i])) : 1.0f;
    }
}

void GainComputer::processDownward (float* x, int n) const noexcept
{
    const auto s = shape();
    const float below = linearOf (s.soft ? kneeLow : threshold) * (1.0f - edgeMargin);
    for (int i = 0; i < n; ++i)
        x[i] = x[i] >= silenceLevel && x[i] >= below ? reductionToGain (reduction (s, levelToDecibels (x[i]))) : 1.0f;
}

void GainComputer::processBoth (const GainComputer& up, const GainComputer& down, const float* x,
                                float* upGains, float* downGains, int n) noexcept
{
    const auto su = up.shape();
    const auto sd = down.shape();
    for (int i = 0; i < n; ++i)
    {
        if (x[i] >= silenceLevel)
        {
            const float l = levelToDecibels (x[i]);
            upGains[i] = boostToGain (up.boost (su, l));
            downGains[i] = reductionToGain (down.reduction (sd, l));
        }
        else
        {
            upGains[i] = 1.0f;
            downGains[i] = 1.0f;
        }
    }
}
