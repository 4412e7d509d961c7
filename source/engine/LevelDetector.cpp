#include "LevelDetector.h"

#include <cmath>

void LevelDetector::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;

    const int h = juce::jmax (1, juce::roundToInt (sampleRate * static_cast<double> (0.1f)));
    if (history.getNumSamples() != h || history.getNumChannels() != 1)
        history.setSize (1, h, false, false, false);
    scratch.setSize (1, juce::jmax (1, maximumBlockSize), false, false, false);

    kHighPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 38.0, 0.5).coefficients);
    kShelf.setCoefficients (juce::IIRCoefficients::makeHighShelf (sampleRate, 1500.0, 1.0 / std::sqrt (2.0),
                                                                  std::pow (10.0f, 0.2022f)).coefficients);
    configure();
}

void LevelDetector::configure() noexcept
{
    history.clear();
    writeIndex = 0;
    runningSum = 0.0;
    nonZeroSquares = 0;

    const float windowMs = mode == loud ? loudWindow : rmsWindow;
    if (sampleRate <= 0.0)
        window = 1;
    else
    {
        const double samples = static_cast<double> (windowMs * 0.001f) * sampleRate;
        window = juce::jlimit (1, juce::jmax (1, history.getNumSamples()), static_cast<int> (std::nearbyint (samples)));
    }

    peakState = 0.0f;
    if (sampleRate > 0.0)
    {
        const double t = juce::jlimit (0.001, 10.0, static_cast<double> (peakRelease * 0.001f));
        peakCoefficient = static_cast<float> (juce::jlimit (0.0, 1.0, std::exp (-1.0 / (t * sampleRate))));
    }

    scratch.clear();
    kHighPass.reset();
    kShelf.reset();
}

void LevelDetector::process (float* x, int n) noexcept
{
    if (history.getNumSamples() == 0)
        return;

    switch (mode)
    {
        case rms: processRms (x, n); break;
        case peak: processPeak (x, n); break;
        case loud: processLoud (x, n); break;
        default: break;
    }
}

void LevelDetector::processRms (float* x, int n) noexcept
{
    slideWindow (x, x, n);
}

// Squares enter the ring as floats and the sum gains and loses exactly the values the ring holds,
// so the running sum does not drift however long it runs (the clamp only absorbs rounding). A
// window of nothing but zeros reads exactly zero: the rounding left over from a decayed transient
// must not look like a very quiet signal, which the upward curve would lift.
template <typename Sample>
void LevelDetector::slideWindow (const Sample* in, float* out, int n) noexcept
{
    float* ring = history.getWritePointer (0);
    const int w = window;
    const double inverseWindow = 1.0 / static_cast<double> (w);
    double sum = runningSum;
    int nonZero = nonZeroSquares;
    int index = writeIndex;

    for (int i = 0; i < n; ++i)
    {
        const float q = static_cast<float> (in[i] * in[i]);
        const float leaving = ring[index];
        nonZero += static_cast<int> (q > 0.0f) - static_cast<int> (leaving > 0.0f);
        sum = nonZero > 0 ? std::max (sum - static_cast<double> (leaving) + static_cast<double> (q), 0.0) : 0.0;
        ring[index] = q;
        if (++index >= w)
            index = 0;
        out[i] = static_cast<float> (std::sqrt (sum * inverseWindow));
    }

    runningSum = sum;
    nonZeroSquares = nonZero;
    writeIndex = index;
}

void LevelDetector::processPeak (float* x, int n) noexcept
{
    float s = peakState;
    const float c = peakCoefficient;
    for (int i = 0; i < n; ++i)
    {
        const float a = std::abs (x[i]);
        s = s < a ? a : s * c;
        x[i] = s;
    }
    peakState = s;
}

void LevelDetector::processLoud (float* x, int n) noexcept
{
    // Sized for the prepared block; the engine never hands over more.
    n = juce::jmin (n, scratch.getNumSamples());
    double* y = scratch.getWritePointer (0);
    for (int i = 0; i < n; ++i)
        y[i] = static_cast<double> (kShelf.processSnapped (kHighPass.processSnapped (x[i])));

    slideWindow (static_cast<const double*> (y), x, n);
}
