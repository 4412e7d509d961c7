#include "SidechainFilter.h"

namespace
{
constexpr double butterworthQ = 0.707f; // single-precision Q widened
constexpr double nyquistMargin = 0.45;

void setWidened (Biquad<double>& filter, const juce::IIRCoefficients& c) noexcept
{
    double widened[5];
    for (int i = 0; i < 5; ++i)
        widened[i] = static_cast<double> (c.coefficients[i]);
    filter.setCoefficients (widened);
}
} // namespace

void SidechainFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateHighPass();
    setWidened (lowPass, juce::IIRCoefficients::makeLowPass (sampleRate, effectiveLowPassCutoff(), butterworthQ));
    reset();
}

float SidechainFilter::effectiveLowPassCutoff() const noexcept
{
    return static_cast<float> (juce::jmin (static_cast<double> (lowPassCutoff), sampleRate * nyquistMargin));
}

void SidechainFilter::updateHighPass() noexcept
{
    const double f = juce::jmin (static_cast<double> (cutoff), sampleRate * nyquistMargin);
    highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, f, butterworthQ).coefficients);
}

void SidechainFilter::reset() noexcept
{
    highPass.reset();
    lowPass.reset();
}

void SidechainFilter::process (float* x, int n) noexcept
{
    auto hp = highPass;
    auto lp = lowPass;
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float> (lp.process (hp.process (static_cast<double> (x[i]))));
    highPass = hp;
    lowPass = lp;
}
