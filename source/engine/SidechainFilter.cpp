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
    lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, effectiveLowPassCutoff(), butterworthQ));
    reset();
}

float SidechainFilter::effectiveLowPassCutoff() const noexcept
{
    return static_cast<float> (juce::jmin (static_cast<double> (lowPassCutoff), sampleRate * nyquistMargin));
}

void SidechainFilter::updateHighPass() noexcept
{
    const double f = juce::jmin (static_cast<double> (cutoff), sampleRate * nyquistMargin);
    highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, f, butterworthQ));
}

void SidechainFilter::reset() noexcept
{
    highPass.reset();
    lowPass.reset();
}

void SidechainFilter::process (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = lowPass.processSingleSampleRaw (highPass.processSingleSampleRaw (x[i]));
}
