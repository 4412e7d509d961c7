#pragma once

#include "LoudnessMeter.h"

#include <cstdint>
#include <vector>

// Keeps the processed signal as loud as the input. After a trigger it measures both, K-weighted,
// as EBU R128 measures integrated loudness: 400 ms blocks moved 50 ms at a time, blocks below
// -70 LUFS left out, then blocks more than 10 LU below the level of what was kept left out too.
// The correction is the difference of the two over the same blocks, updated every 50 ms, and
// is held once enough programme has passed both gates. The relative gate is what lets room tone,
// a count-in or the start of a fade count for nothing once the music is heard.
// The processed side is measured without the correction in force, so each update finds the whole
// loss, not what is left of it. Runs on the audio thread only; triggers and the switch-off arrive
// as flags at block start.
class AutoGain
{
public:
    static constexpr double maximumCorrection = 24.0; // dB, either way
    static constexpr double gateLufs = -70.0;          // absolute gate
    static constexpr double relativeGateLu = 10.0;     // below the level of what passed the absolute gate
    static constexpr double stepSeconds = 0.05;        // blocks move, and the correction updates, this often
    static constexpr int stepsPerBlock = 8;            // 400 ms blocks
    static constexpr double settleSeconds = 6.0;       // programme heard before the correction is held

    void prepare (double sampleRate, int maximumBlockSize);
    void release();

    // A fresh measurement; the correction in force stays until the first update.
    void retrigger() noexcept;
    // A correction saved earlier (a reopened session): held as it is when it was settled, else
    // kept until a fresh measurement has something to say.
    void restore (float dB, bool wasSettled) noexcept;
    void switchOff() noexcept;
    // While off, measure() only meters: no update.
    void setActive (bool on) noexcept { active = on; }
    // dB, the correction in force.
    float correction() const noexcept { return amount; }

    // Whether the block about to be processed is measured: from a trigger until the correction is
    // held. A held correction costs no measuring at all.
    bool measuring() const noexcept { return measuringNow; }
    // Seconds of programme that passed both gates since the trigger.
    double programmeSeconds() const noexcept { return gatedBlocks * stepSeconds; }
    int getStepSamples() const noexcept { return step; }

    // Measures the block as it enters the plug-in (read in place: nothing is copied).
    void measureInput (const float* const* channels, int numChannels, int n) noexcept;
    // Measures the processed block (after the gain stage, which applied the correction as a
    // factor: per sample while it glided, else the one given) and updates the amount. Follows
    // measureInput() on the same block.
    void measure (const float* const* processed, int numChannels, int n, const float* appliedFactors, float appliedFactor) noexcept;

    // The two meters, read only (their sums show whether they ran).
    const LoudnessMeter& inputMeter() const noexcept { return preMeter; }
    const LoudnessMeter& outputMeter() const noexcept { return postMeter; }

private:
    void closeStep() noexcept;

    LoudnessMeter preMeter, postMeter;
    juce::AudioBuffer<double> outputWork; // a copy of the processed block, measured in place
    bool active = false;
    float amount = 0.0f;
    void update() noexcept;
    void forget() noexcept;
    static int binOf (double lufs) noexcept;

    // Gating blocks by their input loudness, in quarter-LU bins from the absolute gate up: how many,
    // and their input and output mean squares summed. The relative gate is then a bin index.
    static constexpr double binLu = 0.25;
    static constexpr int bins = 320; // -70 .. +10 LUFS; louder blocks share the top bin
    std::vector<double> binInput, binOutput;
    std::vector<std::uint32_t> binCount;

    // The last steps' energies (sums of K-weighted squares) and lengths, a ring, and the step
    // being filled.
    double stepInput[stepsPerBlock] {}, stepOutput[stepsPerBlock] {};
    int stepLength[stepsPerBlock] {};
    int stepIndex = 0, stepsHeard = 0;
    double fillingInput = 0.0, fillingOutput = 0.0;
    int filling = 0;
    int step = 1; // samples

    std::uint32_t gatedBlocks = 0;
    bool measuringNow = false;
};
