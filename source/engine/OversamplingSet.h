#pragma once

#include "Oversampler.h"

#include <array>
#include <memory>

// The oversamplers the gain stage can run in: "2x", "4x" and "8x" run at the factor they name.
// All are built in prepare(), never on the audio path, for blocks of at most one
// Oversampler::piece, and share their top-rate buffers. Each one's own (whole-sample) delay is
// reported so that the engine can align the dry path and the total latency with it.
class OversamplingSet
{
public:
    static constexpr int numChoices = 4; // OFF, 2x, 4x, 8x

    // Builds them all, 'choice' the one that runs.
    void prepare (int maximumBlockSize, int choice);
    void reset() noexcept;
    // 'gains': one per control channel.
    void fillControlDelays (const float* gains) noexcept;
    // Another choice runs from here on: the oversamplers start afresh, their control delays
    // holding 'gains' (the gains last applied), so that nothing heard before replays.
    void setActive (int choice, const float* gains) noexcept;
    int active() const noexcept { return activeChoice; }

    // The oversampler for a choice (1..3), or nullptr for OFF or before prepare().
    Oversampler* get (int choice) const noexcept;
    static int factorFor (int choice) noexcept { return choice >= 1 && choice <= 3 ? 1 << choice : 1; }

    // The delay a choice adds, in base-rate samples (0 for OFF).
    int latencyFor (int choice) const noexcept;

private:
    static constexpr int channels = 2;
    int activeChoice = 0;
    std::array<std::unique_ptr<Oversampler>, numChoices> objects;
    // Only the active choice runs, and a change of choice resets them all: one top-rate block and
    // one control delay, sized for the largest factor, serve every choice.
    Oversampler::TopRateBuffers shared;
};
