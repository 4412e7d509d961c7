#include "AutoGain.h"

#include <cmath>

void AutoGain::prepare (double sampleRate, int maximumBlockSize)
{
    blockSize = maximumBlockSize;
    inputWork.setSize (2, juce::jmax (1, maximumBlockSize), false, false, false);
    outputWork.setSize (2, juce::jmax (1, maximumBlockSize), false, false, false);
    inputWork.clear();
    outputWork.clear();
    preMeter.prepare (sampleRate);
    postMeter.prepare (sampleRate);
    limit = 24.0;
    window = static_cast<int> (0.76 * sampleRate);
    period = juce::jmax (1, static_cast<int> (0.05 * sampleRate));
}

void AutoGain::release()
{
    preMeter.release();
    postMeter.release();
    inputWork.setSize (0, 0);
    outputWork.setSize (0, 0);
}

double AutoGain::meanLevelDb (const juce::AudioBuffer<double>& meterOutput, int numChannels, int n) noexcept
{
    double sum = 0.0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* x = meterOutput.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
            sum += x[i];
    }
    const double mean = sum / static_cast<double> (numChannels * n);
    return mean > 0.0 ? std::max (-96.0, 20.0 * std::log10 (mean)) : -96.0;
}

void AutoGain::measure (int numChannels, int n) noexcept
{
    const int channels = juce::jmin (numChannels, 2);
    if (channels < 1 || n <= 0)
        return;

    preMeter.process (inputWork, channels, n);
    postMeter.process (outputWork, channels, n);
    const double diff = meanLevelDb (outputWork, channels, n) - meanLevelDb (inputWork, channels, n);

    if (! active)
        return;

    if (updateDue)
    {
        amount = static_cast<float> (juce::jlimit (-limit, limit, -diff));
        updateDue = false;
    }

    const auto blockLength = static_cast<unsigned int> (n);
    if (remaining > blockLength)
    {
        updateDue = (remaining % static_cast<unsigned int> (period)) < blockLength;
        remaining -= blockLength;
    }
    else if (remaining != 0)
    {
        updateDue = true;
        remaining = 0;
    }
}
