#pragma once

#include <atomic>
#include <cstdint>

// Settings written from any thread (host automation, the editor, a state restore) and taken up by
// the audio thread at the start of the next block. Every value is an atomic; a change that makes
// the audio thread rebuild state (filter coefficients, detector window, delay lengths) also raises
// a flag, so that only the audio thread ever touches the processing blocks themselves.
struct PendingSettings
{
    enum Change : std::uint32_t
    {
        curvesChanged = 1u << 0,            // thresholds, ratios, knees, floor
        ballisticsChanged = 1u << 1,        // attack, release (and the hold that follows the lookahead)
        sidechainChanged = 1u << 2,         // LF-bias cut-off
        detectorChanged = 1u << 3,          // detector mode
        lookaheadChanged = 1u << 4,         // lookahead and alignment delays
        oversamplingChanged = 1u << 5,      // oversampling choice
        autoGainRetrigger = 1u << 6,        // restart the auto-gain measurement
        autoGainReset = 1u << 7,            // auto gain switched off: amount back to 0 dB
        autoGainRestored = 1u << 8,         // a saved correction to hold (after a state restore)
        clearRequested = 1u << 9            // forget all audio heard so far (the host stopped)
    };

    // Filled in by the engine's constructor from a complete set of settings.
    std::atomic<float> inputGain {};
    std::atomic<float> makeupGain {};
    std::atomic<float> mix {};
    std::atomic<bool> clipperOn {};
    std::atomic<int> clipperMode {};
    std::atomic<bool> autoGainOn {};
    std::atomic<bool> bypassed {};
    std::atomic<float> restoredAutoGain {};
    std::atomic<bool> restoredAutoGainSettled { true };

    std::atomic<float> downwardThreshold {};
    std::atomic<float> range {};
    std::atomic<float> upwardRatio {};
    std::atomic<float> upwardKnee {};
    std::atomic<float> upwardFloor {};
    std::atomic<float> downwardRatio {};
    std::atomic<float> downwardKnee {};
    std::atomic<float> attackMs {};
    std::atomic<float> releaseMs {};
    std::atomic<float> cutoffHz {};
    std::atomic<float> lookaheadMs {};
    std::atomic<int> detectorMode {};
    std::atomic<int> oversampling {};

    void raise (std::uint32_t change) noexcept { changes.fetch_or (change, std::memory_order_release); }
    std::uint32_t take() noexcept { return changes.exchange (0, std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> changes { 0 };
};
