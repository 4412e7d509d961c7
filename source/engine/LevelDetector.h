#pragma once

#include "Biquad.h"

#include <algorithm>
#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

// Turns the filtered side-chain into a level per sample (linear amplitude), in one of three modes:
// RMS over 15 ms, Peak with instant attack and a 10 ms decay, or LOUD: RMS over 50 ms of a
// K-weighted copy. RMS and LOUD keep a running sum over a ring, so any window costs O(1).
class LevelDetector
{
public:
    enum Mode { rms = 0, peak = 1, loud = 2 };

    static constexpr float rmsWindow = 15.0f;   // ms
    static constexpr float loudWindow = 50.0f;  // ms
    static constexpr float peakRelease = 10.0f; // ms

    // The ring holds 100 ms unless 'ringFitsWindows': then just the longest window either mode
    // uses (the same windows, in a third of the memory).
    void prepare (double newSampleRate, int maximumBlockSize, bool ringFitsWindows = false);
    // Forgets the level heard so far.
    void reset() noexcept;
    // A new mode starts from silence.
    void setMode (int newMode) noexcept;
    void process (float* samples, int n) noexcept;
    // Two detectors in the same mode over two signals in one pass, each exactly as process()
    // alone; the two chains of dependent samples overlap. Detectors in different modes run apart.
    static void processPair (LevelDetector& a, float* xa, LevelDetector& b, float* xb, int n) noexcept;
    // Four detectors over four signals: in Peak mode in one pass (four chains overlap where two
    // leave the core waiting), otherwise as two pairs. Each exactly as process() alone.
    static void processQuad (LevelDetector* const* d, float* const* x, int n) noexcept;

    int getWindow() const noexcept { return window; }
    // A window's length in samples at the prepared rate (at least 1).
    int samplesFor (float windowMs) const noexcept;
    int getHistoryLength() const noexcept { return history.getNumSamples(); }
    double getRunningSum() const noexcept { return runningSum; }
    float getPeakCoefficient() const noexcept { return peakCoefficient; }

private:
    void configure() noexcept;
    void processRms (float* x, int n) noexcept;
    void processPeak (float* x, int n) noexcept;
    void processLoud (float* x, int n) noexcept;
    void kWeight (const float* x, int n) noexcept;
    template <typename Sample>
    static void windowPair (LevelDetector& a, const Sample* ya, float* xa, LevelDetector& b, const Sample* yb, float* xb, int n) noexcept;
    static void kWeightPair (LevelDetector& a, const float* xa, LevelDetector& b, const float* xb, int n) noexcept;

    // The sliding window's state, held in registers while a block runs.
    struct Window
    {
        float* ring;
        double inverseWindow, sum;
        int size, nonZero, index;

        // Squares enter the ring as floats and the sum gains and loses exactly the values the
        // ring holds, so the running sum does not drift however long it runs (the clamp only
        // absorbs rounding). A window of nothing but zeros reads exactly zero: the rounding left
        // over from a decayed transient must not look like a very quiet signal, which the upward
        // curve would lift. The root is taken in single precision, the level's own: a double
        // one costs as much as the rest of the sample's work.
        template <typename Sample>
        float next (Sample x) noexcept
        {
            const float q = static_cast<float> (x * x);
            const float leaving = ring[index];
            nonZero += static_cast<int> (q > 0.0f) - static_cast<int> (leaving > 0.0f);
            sum = nonZero > 0 ? std::max (sum - static_cast<double> (leaving) + static_cast<double> (q), 0.0) : 0.0;
            ring[index] = q;
            if (++index >= size)
                index = 0;
            return std::sqrt (static_cast<float> (sum * inverseWindow));
        }
    };
    Window openWindow() noexcept;
    void closeWindow (const Window&) noexcept;

    double sampleRate = 0.0;
    int mode = peak;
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
