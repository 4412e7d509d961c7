#include "AutoGain.h"

#include <algorithm>
#include <cmath>

void AutoGain::prepare (double sampleRate, int maximumBlockSize)
{
    // Not cleared: measure() fills what it reads, and untouched pages cost no memory while auto
    // gain is off.
    outputWork.setSize (2, juce::jmax (1, maximumBlockSize), false, false, false);
    // Only each block's own K-weighted energy is read, never the 3-second window, so how finely
    // the oldest segment leaves that window does not matter: a third of the segments will do.
    preMeter.prepare (sampleRate, LoudnessMeter::maxSegments / 3);
    postMeter.prepare (sampleRate, LoudnessMeter::maxSegments / 3);
    step = juce::jmax (1, static_cast<int> (stepSeconds * sampleRate));
    binInput.assign (bins, 0.0);
    binOutput.assign (bins, 0.0);
    binCount.assign (bins, 0u);
    forget();
}

void AutoGain::release()
{
    preMeter.reset();
    postMeter.reset();
    outputWork.setSize (0, 0);
}

void AutoGain::forget() noexcept
{
    preMeter.reset();
    postMeter.reset();
    std::fill (binInput.begin(), binInput.end(), 0.0);
    std::fill (binOutput.begin(), binOutput.end(), 0.0);
    std::fill (binCount.begin(), binCount.end(), 0u);
    std::fill (std::begin (stepInput), std::end (stepInput), 0.0);
    std::fill (std::begin (stepOutput), std::end (stepOutput), 0.0);
    std::fill (std::begin (stepLength), std::end (stepLength), 0);
    stepIndex = stepsHeard = 0;
    fillingInput = fillingOutput = 0.0;
    filling = 0;
    gatedBlocks = 0;
}

void AutoGain::retrigger() noexcept
{
    forget();
    measuringNow = true;
}

void AutoGain::restore (float dB, bool wasSettled) noexcept
{
    amount = static_cast<float> (juce::jlimit (-maximumCorrection, maximumCorrection, static_cast<double> (dB)));
    forget();
    measuringNow = ! wasSettled;
}

void AutoGain::switchOff() noexcept
{
    active = false;
    amount = 0.0f;
    measuringNow = false;
}

int AutoGain::binOf (double lufs) noexcept
{
    return juce::jlimit (0, bins - 1, static_cast<int> (std::floor ((lufs - gateLufs) / binLu)));
}

void AutoGain::measureInput (const float* const* channels, int numChannels, int n) noexcept
{
    const int k = juce::jmin (numChannels, 2);
    if (k >= 1 && n > 0)
        preMeter.processMeanSquare (channels, k, n);
}

void AutoGain::measure (const float* const* processed, int numChannels, int n, const float* appliedFactors, float appliedFactor) noexcept
{
    const int channels = juce::jmin (numChannels, 2);
    if (channels < 1 || n <= 0 || binCount.empty())
        return;

    // The processed copy as it was before the correction: the K-weighting is linear, so scaling
    // the copy is the same as measuring without the correction. The K-weighting filters are
    // recursive: a NaN or infinity would stay in them for ever, so non-finite samples count as
    // silence.
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* x = processed[ch];
        double* y = outputWork.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            y[i] = juce::exactlyEqual (x[i] - x[i], 0.0f) ? static_cast<double> (x[i]) : 0.0;
        if (appliedFactors != nullptr)
        {
            for (int i = 0; i < n; ++i)
                y[i] = appliedFactors[i] > 0.0f ? y[i] / static_cast<double> (appliedFactors[i]) : 0.0;
        }
        else if (! juce::exactlyEqual (appliedFactor, 1.0f) && appliedFactor > 0.0f)
            juce::FloatVectorOperations::multiply (y, 1.0 / static_cast<double> (appliedFactor), n);
    }
    postMeter.processMeanSquare (outputWork, channels, n);

    if (! active || ! measuringNow)
        return;

    fillingInput += preMeter.getLastBlockMeanSquare() * n;
    fillingOutput += postMeter.getLastBlockMeanSquare() * n;
    filling += n;
    if (filling >= step)
        closeStep();
}

// A step ends a gating block: the last eight steps (fewer just after a trigger, so that the
// first update comes 50 ms in).
void AutoGain::closeStep() noexcept
{
    stepInput[stepIndex] = fillingInput;
    stepOutput[stepIndex] = fillingOutput;
    stepLength[stepIndex] = filling;
    stepIndex = (stepIndex + 1) % stepsPerBlock;
    stepsHeard = juce::jmin (stepsHeard + 1, stepsPerBlock);
    fillingInput = fillingOutput = 0.0;
    filling = 0;

    double in = 0.0, out = 0.0;
    int length = 0;
    for (int s = 0; s < stepsPerBlock; ++s)
        in += stepInput[s], out += stepOutput[s], length += stepLength[s];
    const double inMeanSquare = in / length, outMeanSquare = out / length;
    const double loudness = -0.691 + 10.0 * std::log10 (juce::jmax (inMeanSquare, 1.0e-30));
    if (loudness < gateLufs)
        return;

    const int bin = binOf (loudness);
    binInput[(size_t) bin] += inMeanSquare;
    binOutput[(size_t) bin] += outMeanSquare;
    ++binCount[(size_t) bin];
    update();
}

void AutoGain::update() noexcept
{
    double in = 0.0;
    std::uint32_t count = 0;
    for (int b = 0; b < bins; ++b)
        in += binInput[(size_t) b], count += binCount[(size_t) b];
    if (count == 0)
        return;

    const double relativeGate = -0.691 + 10.0 * std::log10 (in / count) - relativeGateLu;
    double gatedIn = 0.0, gatedOut = 0.0;
    gatedBlocks = 0;
    for (int b = binOf (relativeGate); b < bins; ++b)
    {
        gatedIn += binInput[(size_t) b];
        gatedOut += binOutput[(size_t) b];
        gatedBlocks += binCount[(size_t) b];
    }
    if (gatedIn <= 0.0)
        return;

    const double loss = gatedOut > 0.0 ? 10.0 * std::log10 (gatedIn / gatedOut) : maximumCorrection;
    amount = static_cast<float> (juce::jlimit (-maximumCorrection, maximumCorrection, loss));
    if (programmeSeconds() >= settleSeconds)
        measuringNow = false;
}
