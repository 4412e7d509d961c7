#include "SidechainFilter.h"

namespace
{
constexpr double butterworthQ = 0.707f; // single-precision Q widened
constexpr double nyquistMargin = 0.45;
} // namespace

void SidechainFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateHighPass();
    lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, effectiveLowPassCutoff(), butterworthQ).coefficients);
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
        x[i] = lp.processSnapped (hp.processSnapped (x[i]));
    highPass = hp;
    lowPass = lp;
}
