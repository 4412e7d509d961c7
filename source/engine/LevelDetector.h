#pragma once

#include "Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Turns the filtered side-chain into a level per sample (linear amplitude), in one of three modes:
// RMS over 15 ms, Peak with instant attack and a 10 ms decay, or LOUD: RMS over 50 ms of a
// K-weighted copy. RMS and LOUD keep a running sum over a ring, so any window costs O(1).
class LevelDetector
{
public:
    enum Mode { rms = 0, peak = 1, loud = 2 };

    double sampleRate = 0.0;
    float rmsWindow = 15.0f;   // ms
    float loudWindow = 50.0f;  // ms
    float peakRelease = 10.0f; // ms
    int mode = peak;

    void prepare (double newSampleRate, int maximumBlockSize);
    void configure() noexcept;
    void process (float* samples, int n) noexcept;

    int getWindow() const noexcept { return window; }
    int getHistoryLength() const noexcept { return history.getNumSamples(); }
    double getRunningSum() const noexcept { return runningSum; }
    float getPeakCoefficient() const noexcept { return peakCoefficient; }

private:
    void processRms (float* x, int n) noexcept;
    void processPeak (float* x, int n) noexcept;
    void processLoud (float* x, int n) noexcept;
    template <typename Sample>
    void slideWindow (const Sample* in, float* out, int n) noexcept;

    juce::AudioBuffer<float> history; // ring of squared values, up to 100 ms
    juce::AudioBuffer<double> scratch;
    int writeIndex = 0;
    int window = 1;
    double runningSum = 0.0;
    int nonZeroSquares = 0; // entries of the window above zero: none means true silence
    float peakState = 0.0f;
    float peakCoefficient = 0.0f;
    Biquad<float> kHighPass, kShelf; // K-weighting, coefficients from juce::IIRCoefficients
};
