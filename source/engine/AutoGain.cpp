#include "AutoGain.h"

#include <cmath>

void AutoGain::prepare (double sampleRate, int maximumBlockSize)
{
    blockSize = maximumBlockSize;
    // Not cleared: the engine fills what measure() reads, and untouched pages cost no memory
    // while auto gain is off.
    outputWork.setSize (2, juce::jmax (1, maximumBlockSize), false, false, false);
    // The meters hear at most a few seconds from a clear (a trigger clears them), so how finely
    // the oldest segment leaves the window hardly matters: a third of the segments will do.
    preMeter.segmentLimit = postMeter.segmentLimit = LoudnessMeter::maxSegments / 3;
    preMeter.prepare (sampleRate);
    postMeter.prepare (sampleRate);
    limit = maximumCorrection;
    window = static_cast<int> (0.76 * sampleRate);
    period = juce::jmax (1, static_cast<int> (0.05 * sampleRate));
}

void AutoGain::release()
{
    preMeter.release();
    postMeter.release();
    outputWork.setSize (0, 0);
}

// The meter's window holds everything heard since the trigger (it is cleared then, and a window
// is 3 s long): its sum is the K-weighted energy of the measured stretch, so the difference of
// two levels is the difference of their loudness over exactly that stretch.
double AutoGain::levelDb (const LoudnessMeter& meter, int numChannels) noexcept
{
    double sum = 0.0;
    for (int ch = 0; ch < numChannels; ++ch)
        sum += meter.getRunningSum (ch);
    return sum > 0.0 ? std::max (-192.0, 10.0 * std::log10 (sum)) : -192.0;
}

void AutoGain::measureInput (const float* const* channels, int numChannels, int n) noexcept
{
    const int k = juce::jmin (numChannels, 2);
    if (k >= 1 && n > 0)
        preMeter.processMeanSquare (channels, k, n);
}

void AutoGain::measure (int numChannels, int n, const float* appliedFactors, float appliedFactor) noexcept
{
    const int channels = juce::jmin (numChannels, 2);
    if (channels < 1 || n <= 0)
        return;

    // The processed copy as it was before the correction: the K-weighting is linear, so scaling
    // the copy is the same as measuring without the correction.
    for (int ch = 0; ch < channels; ++ch)
    {
        double* y = outputWork.getWritePointer (ch);
        if (appliedFactors != nullptr)
        {
            for (int i = 0; i < n; ++i)
                y[i] = appliedFactors[i] > 0.0f ? y[i] / static_cast<double> (appliedFactors[i]) : 0.0;
        }
        else if (! juce::exactlyEqual (appliedFactor, 1.0f) && appliedFactor > 0.0f)
            juce::FloatVectorOperations::multiply (y, 1.0 / static_cast<double> (appliedFactor), n);
    }

    postMeter.processMeanSquare (outputWork, channels, n);
    const double diff = levelDb (postMeter, channels) - levelDb (preMeter, channels);

    if (! active)
        return;

    const double blockLoudness = 10.0 * std::log10 (juce::jmax (preMeter.getLastBlockMeanSquare(), 1.0e-20)) - 0.691;
    if (blockLoudness < gateLufs)
    {
        // Silence before the measurement has begun: keep the meters empty, so that it starts
        // with the music exactly as it would have without the silence.
        if (remaining == static_cast<unsigned int> (window))
        {
            preMeter.clear();
            postMeter.clear();
        }
        return;
    }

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
