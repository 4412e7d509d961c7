#include "LoudnessMeter.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

void LoudnessMeter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    const auto highPassCoefficients = Coefficients::makeHighPass (sampleRate, 38.0, 0.5);
    const auto shelfCoefficients = Coefficients::makeHighShelf (sampleRate, 1500.0, 1.0 / std::sqrt (2.0), std::pow (10.0, 0.2022));
    for (int ch = 0; ch < 2; ++ch)
    {
        highPass[ch].setCoefficients (highPassCoefficients->getRawCoefficients());
        shelf[ch].setCoefficients (shelfCoefficients->getRawCoefficients());
        highPass[ch].reset();
        shelf[ch].reset();
    }

    window = juce::jmax (1, static_cast<int> (sampleRate * windowSeconds));
    ring.setSize (2, window, false, false, false);
    ring.clear();
    writeIndex = 0;
    written = 0;
    sums[0] = sums[1] = 0.0;
}

// The ring is written from its start after every clear, so only what was written since needs
// zeroing: clearing block after block (auto gain waiting through silence) stays cheap.
void LoudnessMeter::clear() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        highPass[ch].reset();
        shelf[ch].reset();
        if (ch < ring.getNumChannels())
            juce::FloatVectorOperations::clear (ring.getWritePointer (ch), juce::jmin (written, ring.getNumSamples()));
    }
    writeIndex = 0;
    written = 0;
    sums[0] = sums[1] = 0.0;
    lastBlockMeanSquare = 0.0;
}

void LoudnessMeter::release()
{
    ring.setSize (0, 0);
    writeIndex = 0;
    written = 0;
    sums[0] = sums[1] = 0.0;
}

void LoudnessMeter::process (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept
{
    run<true> (buffer, numChannels, n);
}

double LoudnessMeter::processMeanSquare (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept
{
    return run<false> (buffer, numChannels, n);
}

template <bool writeOutput>
double LoudnessMeter::run (juce::AudioBuffer<double>& buffer, int numChannels, int n) noexcept
{
    if (ring.getNumSamples() < window || n <= 0)
        return 0.0;

    const int channels = juce::jmin (numChannels, 2, buffer.getNumChannels());
    const double inverseWindow = 1.0 / static_cast<double> (window);
    double meanSquare = 0.0;
    double ownMeanSquare = 0.0;

    for (int ch = 0; ch < channels; ++ch)
    {
        double* x = buffer.getWritePointer (ch);
        double* store = ring.getWritePointer (ch);
        auto hp = highPass[ch];
        auto sh = shelf[ch];
        double sum = sums[ch];
        double blockSum = 0.0;
        double ownSum = 0.0;
        int index = writeIndex;

        for (int i = 0; i < n; ++i)
        {
            const double y = sh.process (hp.process (x[i]));
            const double v = y * y * inverseWindow;
            // Floored at 0: after loud material and then silence, rounding must not leave the
            // sum a hair below zero (whose square root is not a number).
            sum = std::max (sum + v - store[index], 0.0);
            store[index] = v;
            ownSum += v;
            if (++index == window)
                index = 0;

            if constexpr (writeOutput)
                x[i] = std::sqrt (sum);
            else
                blockSum += sum;
        }

        hp.snapToZero();
        sh.snapToZero();
        highPass[ch] = hp;
        shelf[ch] = sh;
        sums[ch] = sum;
        meanSquare += blockSum / n;
        ownMeanSquare += ownSum * static_cast<double> (window) / n;
    }

    lastBlockMeanSquare = ownMeanSquare;

    writeIndex = static_cast<int> ((writeIndex + static_cast<long long> (n)) % window);
    written = static_cast<int> (juce::jmin (static_cast<long long> (window), written + static_cast<long long> (n)));
    return meanSquare;
}
