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
        curvesChanged = 1u << 0,            // thresholds, ratios, knees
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

    std::atomic<float> inputGain { 1.0f };
    std::atomic<float> makeupGain { 1.0f };
    std::atomic<float> mix { 1.0f };
    std::atomic<bool> clipperOn { false };
    std::atomic<int> clipperMode { 1 };
    std::atomic<bool> autoGainOn { false };
    std::atomic<bool> bypassed { false };
    std::atomic<float> restoredAutoGain { 0.0f };

    std::atomic<float> downwardThreshold { -12.0f };
    std::atomic<float> range { 12.0f };
    std::atomic<float> upwardRatio { 2.0f };
    std::atomic<float> upwardKnee { 6.0f };
    std::atomic<float> downwardRatio { 4.0f };
    std::atomic<float> downwardKnee { 24.0f };
    std::atomic<float> attackMs { 1.0f };
    std::atomic<float> releaseMs { 144.0f };
    std::atomic<float> cutoffHz { 60.0f };
    std::atomic<float> lookaheadMs { 0.0f };
    std::atomic<int> detectorMode { 1 };
    std::atomic<int> oversampling { 0 };

    void raise (std::uint32_t change) noexcept { changes.fetch_or (change, std::memory_order_release); }
    std::uint32_t take() noexcept { return changes.exchange (0, std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> changes { 0 };
};
