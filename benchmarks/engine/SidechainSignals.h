#pragma once

#include "BenchSupport.h"
#include "support/GainCurves.h"
#include "engine/LevelDetector.h"
#include "engine/SidechainFilter.h"

// What the gain stages see of the programme, worked out once before a benchmark runs.
namespace Bench
{
// The filtered side-chain (60 Hz LF bias), as the detector reads it.
inline std::vector<float> filteredSidechain()
{
    auto sidechain = monoSum (programme());
    SidechainFilter filter;
    filter.prepare (rate);
    filter.process (sidechain.data(), static_cast<int> (sidechain.size()));
    return sidechain;
}

// The side-chain's level in Peak mode, the plug-in's default detector.
inline std::vector<float> detectorLevels()
{
    auto levels = filteredSidechain();
    LevelDetector detector;
    detector.setMode (LevelDetector::peak);
    detector.prepare (rate, blockSize);
    for (int start = 0; start < length; start += blockSize)
        detector.process (levels.data() + start, juce::jmin (blockSize, length - start));
    return levels;
}

// The plug-in's default curves: upward 2:1 below -24 dB (6 dB knee), downward 4:1 above -12 dB
// (24 dB knee).
inline GainComputer upwardCurve() { return makeCurve (-24.0f, 2.0f, 6.0f); }
inline GainComputer downwardCurve() { return makeCurve (-12.0f, 4.0f, 24.0f); }

// The combined static gain (upward times downward) that the ballistics smooth.
inline std::vector<float> staticGains()
{
    const auto levels = detectorLevels();
    std::vector<float> up (levels.size()), down (levels.size());
    GainComputer::processBoth (upwardCurve(), downwardCurve(), levels.data(), up.data(), down.data(), length);
    for (size_t i = 0; i < up.size(); ++i)
        up[i] *= down[i];
    return up;
}
} // namespace Bench
