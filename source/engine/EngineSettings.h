#pragma once

#include <array>
#include <cstddef>

// Everything the engine can be told, in its own units. Numbers are plain floats whatever they
// mean (a switch is 0 or 1, a choice its index), so that one table can route every parameter.
enum class EngineSetting
{
    inputGain,         // linear factor
    makeupGain,        // linear factor
    mix,               // wet share, 0..1
    clipMode,          // 0 off, 1 soft, 2 hard
    autoGain,          // 0 off, 1 on
    downwardThreshold, // dB
    range,             // dB from the downward threshold down to the upward one
    upwardRatio,
    upwardKnee,        // dB
    upwardFloor,       // dB: levels below it are not lifted
    downwardRatio,
    downwardKnee,      // dB
    attack,            // ms
    release,           // ms
    detectorMode,      // 0 RMS, 1 peak, 2 LOUD
    sidechainCutoff,   // Hz
    lookahead,         // ms, 0 for none
    oversampling,      // choice index: off, 2x, 4x, 8x
    count,
    none = count       // a parameter the engine does not take (the processor handles it)
};

// The side-chain high-pass's lowest cut-off: LF Bias at this setting biases nothing.
inline constexpr float unbiasedCutoffHz = 20.0f;

// A complete set of engine settings: what an engine starts with.
struct EngineSettings
{
    std::array<float, static_cast<std::size_t> (EngineSetting::count)> values {};

    float& operator[] (EngineSetting s) noexcept { return values[static_cast<std::size_t> (s)]; }
    float operator[] (EngineSetting s) const noexcept { return values[static_cast<std::size_t> (s)]; }
};
