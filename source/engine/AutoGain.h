#pragma once

#include "LoudnessMeter.h"

// Keeps the processed signal as loud as the input: after a trigger it measures both for 0.76 s,
// updating its correction about every 50 ms, then holds the correction until the next trigger.
// Runs on the audio thread only; triggers and the switch-off arrive as flags at block start.
class AutoGain
{
public:
    LoudnessMeter preMeter, postMeter;
    juce::AudioBuffer<double> inputWork, outputWork; // filled by the engine, measured in place

    int blockSize = 0;
    bool active = false;
    bool updateDue = false;
    float amount = 0.0f;          // dB, the correction in force
    double limit = 24.0;          // dB
    unsigned int remaining = 0;   // samples left in the measuring window
    int window = 0;               // samples, 0.76 s
    int period = 0;               // samples, 50 ms

    void prepare (double sampleRate, int maximumBlockSize);
    void release();
    void retrigger() noexcept
    {
        remaining = static_cast<unsigned int> (window);
        updateDue = true;
    }
    void switchOff() noexcept
    {
        active = false;
        amount = 0.0f;
    }

    // Measures the block's copies in the work buffers (before the dynamics and after the gain
    // stage) and updates the amount while the window runs.
    void measure (int numChannels, int n) noexcept;

private:
    static double meanLevelDb (const juce::AudioBuffer<double>& meterOutput, int numChannels, int n) noexcept;
};
