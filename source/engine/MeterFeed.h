#pragma once

#include "WaveformHistory.h"

#include <atomic>

// What the editor shows about the audio. Written by the audio thread for every processed block,
// taken by the editor's timer whenever it likes; neither side waits. Peaks and gain extremes
// gather from block to block until the editor takes them, so that a short over in one small
// block is not overwritten by the next block before a refresh sees it.
struct MeterFeed
{
    std::atomic<float> inputPeak[2] { 0.0f, 0.0f };  // linear, after the input gain
    std::atomic<float> inputRms[2] { 0.0f, 0.0f };   // of the last block
    std::atomic<float> outputPeak[2] { 0.0f, 0.0f }; // linear, after the mix
    std::atomic<float> outputRms[2] { 0.0f, 0.0f };
    std::atomic<float> gainReduction { 1.0f };       // smallest downward static gain
    std::atomic<float> gainIncrease { 1.0f };        // largest upward static gain
    std::atomic<float> loudness { -72.0f };          // LUFS, smoothed short-term
    std::atomic<float> autoGainAmount { 0.0f };      // dB, the correction in force
    std::atomic<bool> autoGainSettled { true };      // the correction is held, not being measured
    std::atomic<bool> keyMissing { false };          // KEY asks for the external key and the host gives none
    // Where the transfer curve's operating point stands at the last block's end (first gain
    // channel): the linked detector's level and the dynamics' gain applied there (both linear).
    std::atomic<float> detectorLevel { 0.0f };
    std::atomic<float> appliedGain { 1.0f };

    WaveformHistory waveform;

    // What the editor shows of the levels and gains.
    struct Reading
    {
        float inputPeak[2] { 0.0f, 0.0f }, inputRms[2] { 0.0f, 0.0f };
        float outputPeak[2] { 0.0f, 0.0f }, outputRms[2] { 0.0f, 0.0f };
        float gainReduction = 1.0f, gainIncrease = 1.0f;
    };

    // Reader: the peaks and extremes gathered since the last take, and the last RMS values; they
    // start gathering afresh. With no block processed since the last take (bypass, stopped
    // transport, blocks longer than a refresh) the reading is left as it was.
    void take (Reading& r) noexcept
    {
        if (! fresh.exchange (false, std::memory_order_acquire))
            return;
        for (int ch = 0; ch < 2; ++ch)
        {
            r.inputPeak[ch] = inputPeak[ch].exchange (0.0f, std::memory_order_relaxed);
            r.outputPeak[ch] = outputPeak[ch].exchange (0.0f, std::memory_order_relaxed);
            r.inputRms[ch] = inputRms[ch].load (std::memory_order_relaxed);
            r.outputRms[ch] = outputRms[ch].load (std::memory_order_relaxed);
        }
        r.gainReduction = gainReduction.exchange (1.0f, std::memory_order_relaxed);
        r.gainIncrease = gainIncrease.exchange (1.0f, std::memory_order_relaxed);
    }

    // Writer: gather a block's figure; lock-free, and the reader's take never makes it wait long.
    static void raiseTo (std::atomic<float>& value, float x) noexcept
    {
        float current = value.load (std::memory_order_relaxed);
        while (x > current && ! value.compare_exchange_weak (current, x, std::memory_order_relaxed)) {}
    }
    static void lowerTo (std::atomic<float>& value, float x) noexcept
    {
        float current = value.load (std::memory_order_relaxed);
        while (x < current && ! value.compare_exchange_weak (current, x, std::memory_order_relaxed)) {}
    }
    void markFresh() noexcept { fresh.store (true, std::memory_order_release); }

private:
    std::atomic<bool> fresh { false };
};
