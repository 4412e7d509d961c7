#pragma once

#include "EngineSettings.h"
#include "FloorLevel.h"
#include "FlushDenormals.h"
#include "LevelDetector.h"
#include "SidechainFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

// One side-chain signal (a channel, mid or side, or the channels' mean) turned into the three
// levels the decisions read: through LF Bias for the downward one, unbiased for the upward one
// (bass hidden from the detector must not read as quiet and be lifted), and the floor's RMS level
// of the unbiased signal.
class DetectionPath
{
public:
    void prepare (double sampleRate, int maximumBlockSize, int detectorMode, float cutoffHz)
    {
        biased.setCutoff (cutoffHz);
        biased.prepare (sampleRate);
        unbiased.setCutoff (unbiasedCutoffHz);
        unbiased.prepare (sampleRate, true);
        down.setMode (detectorMode);
        down.prepare (sampleRate, maximumBlockSize);
        up.setMode (detectorMode);
        up.prepare (sampleRate, maximumBlockSize, true);
        floor.prepare (sampleRate);
    }
    void reset() noexcept
    {
        biased.reset();
        unbiased.reset();
        down.reset();
        up.reset();
        floor.reset();
    }
    void setCutoff (float hz) noexcept { biased.setCutoff (hz); }
    void setMode (int mode) noexcept
    {
        down.setMode (mode);
        up.setMode (mode);
    }

    // In place: 'signal' becomes the downward level; 'upLevel' and 'floorLevels' receive the
    // upward level and the floor's. 'heard', if given, receives the signal as the downward
    // detector hears it (after LF Bias).
    void process (float* signal, float* upLevel, float* floorLevels, float* heard, int n) noexcept
    {
        filter (signal, upLevel, floorLevels, heard, n);
        FlushDenormals noDenormals;
        LevelDetector::processPair (down, signal, up, upLevel, n);
    }
    // Two paths at once, each exactly as process() alone: their four detectors run side by side.
    static void processTwo (DetectionPath& a, DetectionPath& b, float* const* signals, float* const* upLevels,
                            float* const* floorLevels, float* const* heard, int n) noexcept
    {
        a.filter (signals[0], upLevels[0], floorLevels[0], heard[0], n);
        b.filter (signals[1], upLevels[1], floorLevels[1], heard[1], n);
        FlushDenormals noDenormals;
        LevelDetector* detectors[4] = { &a.down, &a.up, &b.down, &b.up };
        float* rows[4] = { signals[0], upLevels[0], signals[1], upLevels[1] };
        LevelDetector::processQuad (detectors, rows, n);
    }

    const LevelDetector& downwardDetector() const noexcept { return down; }

private:
    void filter (float* signal, float* upLevel, float* floorLevels, float* heard, int n) noexcept
    {
        SidechainFilter::processPair (biased, signal, unbiased, upLevel, n);
        if (heard != nullptr)
            juce::FloatVectorOperations::copy (heard, signal, n);
        floor.process (upLevel, floorLevels, n);
    }

    SidechainFilter biased, unbiased;
    LevelDetector down, up;
    FloorLevel floor;
};
