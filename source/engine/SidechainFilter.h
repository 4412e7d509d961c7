#pragma once

#include "Biquad.h"
#include "FromRest.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// The side-chain's LF-bias high-pass (its cut-off is the LF Bias setting: the higher, the less
// the bass drives the gain) followed by a fixed low-pass near 20 kHz.
class SidechainFilter
{
public:
    static constexpr float lowPassCutoff = 20000.0f; // Hz

    // A filter whose cut-offs stay as prepared ('fixedCutoff', the upward decision's) shares its
    // table (below) with every such filter in the process instead of keeping its own.
    void prepare (double newSampleRate, bool fixedCutoff = false) noexcept;
    void reset() noexcept;
    // The LF-bias cut-off in Hz (60 Hz until set). Once prepared, the filter takes it up at once,
    // its state kept; never called on a fixed filter after prepare().
    void setCutoff (float hz) noexcept;
    void process (float* samples, int n) noexcept;
    // One signal through two filters in one pass: a's output replaces x, b's goes to xb. The same
    // arithmetic as process() on each (bit for bit), at about the cost of one, since each filter's
    // samples depend on its previous ones and independent chains fill the time one waits.
    static void processPair (SidechainFilter& a, float* x, SidechainFilter& b, float* xb, int n) noexcept;

    // Below about 40 kHz the fixed 20 kHz stage would sit at or above Nyquist, where the
    // bilinear design is unstable: both stages are kept below 0.45 of the sample rate.
    float effectiveLowPassCutoff() const noexcept;

    // The LF-bias high-pass, with its coefficients from juce::IIRCoefficients: its numerator is
    // b0 (1 - z^-1)^2, and it is run in that factored form, the input's second difference first.
    // A constant input (a DC offset) then reaches the recursion as exact zeros and the output
    // decays to true silence; run as one biquad it settled into a rounding residue near -90 dBFS,
    // which the detector read as a quiet signal for the upward curve to lift.
    struct DcExactHighPass
    {
        double b0 = 1, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        void setCoefficients (const float* c) noexcept
        {
            b0 = c[0];
            a1 = c[3];
            a2 = c[4];
        }
        void reset() noexcept { x1 = x2 = y1 = y2 = 0; }
        double process (double x) noexcept { return step (x, b0, a1, a2, x1, x2, y1, y2); }

        // One sample, on plain doubles or on vector lanes of them (processPair).
        template <typename T>
        static T step (T x, T b0, T a1, T a2, T& x1, T& x2, T& y1, T& y2) noexcept
        {
            const T v = b0 * ((x - x1) - (x1 - x2));
            // Grouped so that the newest output feeds back through one multiply and one
            // subtraction (the loop waits on it before the next sample).
            const T y = (v - a2 * y2) - a1 * y1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    // Only the audio thread touches these. Double precision, so that decaying state stays far
    // from the float range where it would be heard as signal.
    // The two stages as they stand (coefficients and state), for a check against them run alone.
    const DcExactHighPass& highPassStage() const noexcept { return highPass; }
    const DirectBiquad<double>& lowPassStage() const noexcept { return lowPass; }

private:
    void updateHighPass() noexcept;

    double sampleRate = 44100.0;
    float cutoff = 60.0f; // Hz
    bool fixed = false, prepared = false;
    DcExactHighPass highPass;
    DirectBiquad<double> lowPass;
    // Whole segments of eight samples go through both stages side by side (SegmentedSections.h),
    // from a table of the two stages' response: the filter's own, made whenever a stage's
    // coefficients change, or a fixed filter's shared one.
    std::unique_ptr<SegmentedSections::FromRest> ownTable;
    const SegmentedSections::FromRest* fromRest = nullptr;
    void updateTable() noexcept;
    template <bool pair>
    static int segments (SidechainFilter& a, float* xa, SidechainFilter* b, float* xb, int n) noexcept;
};
