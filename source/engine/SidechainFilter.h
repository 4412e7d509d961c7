#pragma once

#include "Biquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The side-chain's LF-bias high-pass (its cut-off is the LF Bias setting: the higher, the less
// the bass drives the gain) followed by a fixed low-pass near 20 kHz.
class SidechainFilter
{
public:
    double sampleRate = 44100.0;
    float cutoff = 60.0f;             // Hz
    float lowPassCutoff = 20000.0f;   // Hz

    void prepare (double newSampleRate) noexcept;
    void updateHighPass() noexcept;
    void reset() noexcept;
    void process (float* samples, int n) noexcept;

    // Below about 40 kHz the fixed 20 kHz stage would sit at or above Nyquist, where the
    // bilinear design is unstable: both stages are kept below 0.45 of the sample rate.
    float effectiveLowPassCutoff() const noexcept;

    // Coefficients from juce::IIRCoefficients; only the audio thread touches these.
    Biquad<float> highPass, lowPass;
};
