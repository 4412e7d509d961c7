#pragma once

#include "LoudnessMeter.h"

// Keeps the processed signal as loud as the input: after a trigger it measures both for 0.76 s,
// updating its correction about every 50 ms, then holds the correction until the next trigger.
// The processed side is measured without the correction in force, so each update finds the whole
// loss, not what is left of it. Blocks of near silence (below -70 LUFS, the absolute gate of
// EBU R128) neither update the correction nor use up the measuring time.
// Runs on the audio thread only; triggers and the switch-off arrive as flags at block start.
class AutoGain
{
public:
    LoudnessMeter preMeter, postMeter;
    juce::AudioBuffer<double> outputWork; // the processed block, filled by the engine, measured in place

    int blockSize = 0;
    bool active = false;
    bool updateDue = false;
    float amount = 0.0f;          // dB, the correction in force
    static constexpr double maximumCorrection = 24.0; // dB, either way
    double limit = maximumCorrection;
    unsigned int remaining = 0;   // samples left in the measuring window
    int window = 0;               // samples, 0.76 s
    int period = 0;               // samples, 50 ms

    void prepare (double sampleRate, int maximumBlockSize);
    void release();
    static constexpr double gateLufs = -70.0;

    // A fresh measurement: both meters start empty, so that they hear the same stretch of audio.
    void retrigger() noexcept
    {
        preMeter.clear();
        postMeter.clear();
        remaining = static_cast<unsigned int> (window);
        updateDue = true;
    }
    // A correction measured earlier (a reopened session): held as it is, no measurement pending.
    void restore (float dB) noexcept
    {
        amount = static_cast<float> (juce::jlimit (-limit, limit, static_cast<double> (dB)));
        remaining = 0;
        updateDue = false;
    }
    void switchOff() noexcept
    {
        active = false;
        amount = 0.0f;
    }

    // Whether the block about to be processed is measured. Once the window is over and its last
    // update made, the meters' contents matter to nothing until the next trigger clears them, so
    // a held correction costs no measuring at all.
    bool measuring() const noexcept { return remaining != 0 || updateDue; }

    // Measures the block as it enters the dynamics (read in place: nothing is copied).
    void measureInput (const float* const* channels, int numChannels, int n) noexcept;
    // Measures the processed copy in outputWork (after the gain stage, which applied the
    // correction as a factor: per sample while it glided, else the one given) and updates the
    // amount while the window runs. Follows measureInput() on the same block.
    void measure (int numChannels, int n, const float* appliedFactors, float appliedFactor) noexcept;

private:
    static double levelDb (const LoudnessMeter& meter, int numChannels) noexcept;
};
