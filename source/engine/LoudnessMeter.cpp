#include "LoudnessMeter.h"

#include <cmath>

void LoudnessMeter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    highPassCoefficients = Coefficients::makeHighPass (sampleRate, 38.0, 0.5);
    shelfCoefficients = Coefficients::makeHighShelf (sampleRate, 1500.0, 1.0 / std::sqrt (2.0), std::pow (10.0, 0.2022));
    for (int ch = 0; ch < 2; ++ch)
    {
        highPass[ch].coefficients = highPassCoefficients;
        shelf[ch].coefficients = shelfCoefficients;
        highPass[ch].reset();
        shelf[ch].reset();
    }

    window = juce::jmax (1, static_cast<int> (sampleRate * windowSeconds));
    ring.setSize (2, window, false, false, false);
    ring.clear();
    writeIndex = 0;
    sums[0] = sums[1] = 0.0;
}

void LoudnessMeter::release()
{
    ring.setSize (0, 0);
    writeIndex = 0;
    sums[0] = sums[1] = 0.0;
}

void LoudnessMeter::process (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept
{
    if (ring.getNumSamples() < window)
        return;

    const int channels = juce::jmin (numChannels, 2, buffer.getNumChannels());
    const double inverseWindow = 1.0 / static_cast<double> (window);

    for (int ch = 0; ch < channels; ++ch)
    {
        double* x = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            x[i] = highPass[ch].processSample (x[i]);
    }
    for (int ch = 0; ch < channels; ++ch)
    {
        double* x = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            const double y = shelf[ch].processSample (x[i]);
            x[i] = y * y * inverseWindow;
        }
        highPass[ch].snapToZero();
        shelf[ch].snapToZero();
    }

    // Floored at 0: after loud material and then silence, rounding must not leave a sum a hair
    // below zero (whose square root is not a number).
    const int start = writeIndex;
    for (int ch = 0; ch < channels; ++ch)
    {
        double* x = buffer.getWritePointer (ch);
        double* store = ring.getWritePointer (ch);
        double sum = sums[ch];
        int index = start;
        for (int i = 0; i < n; ++i)
        {
            const double v = x[i];
            sum = std::max (sum + v - store[index], 0.0);
            store[index] = v;
            x[i] = std::sqrt (sum);
            if (++index == window)
                index = 0;
        }
        sums[ch] = sum;
    }
    writeIndex = static_cast<int> ((start + static_cast<long long> (n)) % window);
}
