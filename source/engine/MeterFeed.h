#pragma once

#include "WaveformHistory.h"

#include <atomic>

// What the editor shows about the audio. Written once per processed block by the audio thread,
// read by the editor's timer whenever it likes; neither side waits.
struct MeterFeed
{
    std::atomic<float> inputPeak[2] { 0.0f, 0.0f };  // linear, after the input gain
    std::atomic<float> inputRms[2] { 0.0f, 0.0f };
    std::atomic<float> outputPeak[2] { 0.0f, 0.0f }; // linear, after the mix
    std::atomic<float> outputRms[2] { 0.0f, 0.0f };
    std::atomic<float> gainReduction { 1.0f };       // smallest downward static gain of the block
    std::atomic<float> gainIncrease { 1.0f };        // largest upward static gain of the block
    std::atomic<float> loudness { -72.0f };          // LUFS, smoothed short-term
    std::atomic<float> autoGainAmount { 0.0f };      // dB, the correction in force

    WaveformHistory waveform;
};
