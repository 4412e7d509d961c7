#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
    keySource,         // 0 the input itself, 1 the external key (when the host gives one)
    keyGain,           // linear factor on the external key
    stereoMode,        // 0 left/right, 1 mid/side
    link,              // 0..1: the share of each channel's level taken from both channels' together
    linkedDetection,   // how the linked level hears both channels: 0 their loudest, 1 their mean, 2 their sum's level
    monitor,           // what is heard: 0 the output, 1 the side-chain, 2 the difference the processing makes
    count,
    none = count       // a parameter the engine does not take (the processor handles it)
};

// What the audio thread redoes, at the start of the next block, when a setting changes. Settings
// read afresh for every block (gains, mix, clipper) need nothing.
namespace SettingChange
{
enum : std::uint32_t
{
    nothing = 0,
    curves = 1u << 0,          // thresholds, ratios, knees, floor: the curves glide to them
    ballistics = 1u << 1,      // attack, release (and the hold that follows the lookahead)
    sidechain = 1u << 2,       // LF-bias cut-off
    detector = 1u << 3,        // detector mode
    lookahead = 1u << 4,       // lookahead and alignment delays
    oversampling = 1u << 5,    // oversampling choice
    autoGainSwitch = 1u << 6,  // auto gain on (measure afresh) or off (back to 0 dB)
    dynamics = 1u << 7,        // the output's loudness moved: auto gain, if on, measures afresh
    autoGainRestored = 1u << 8, // a saved correction to hold (after a state restore)
    clearRequested = 1u << 9   // forget all audio heard so far (the host stopped)
};
} // namespace SettingChange

// Per setting, in the enum's order: what a change of it makes the audio thread redo. A setting
// that moves the output's level relative to the input (all but mix, makeup, the clipper and the
// auto-gain switch itself) makes auto gain measure afresh.
inline constexpr std::array<std::uint32_t, static_cast<std::size_t> (EngineSetting::count)> settingChanges {
    SettingChange::dynamics,                              // inputGain
    SettingChange::nothing,                               // makeupGain
    SettingChange::nothing,                               // mix
    SettingChange::nothing,                               // clipMode
    SettingChange::autoGainSwitch,                        // autoGain
    SettingChange::curves | SettingChange::dynamics,      // downwardThreshold
    SettingChange::curves | SettingChange::dynamics,      // range
    SettingChange::curves | SettingChange::dynamics,      // upwardRatio
    SettingChange::curves | SettingChange::dynamics,      // upwardKnee
    SettingChange::curves | SettingChange::dynamics,      // upwardFloor
    SettingChange::curves | SettingChange::dynamics,      // downwardRatio
    SettingChange::curves | SettingChange::dynamics,      // downwardKnee
    SettingChange::ballistics | SettingChange::dynamics,  // attack
    SettingChange::ballistics | SettingChange::dynamics,  // release
    SettingChange::detector | SettingChange::dynamics,    // detectorMode
    SettingChange::sidechain | SettingChange::dynamics,   // sidechainCutoff
    // The hold follows the lookahead, so its change redoes the ballistics too.
    SettingChange::lookahead | SettingChange::ballistics | SettingChange::dynamics, // lookahead
    SettingChange::oversampling | SettingChange::lookahead | SettingChange::dynamics, // oversampling
    // Key source, stereo mode and monitor are read for every block; the output dips while they switch.
    SettingChange::dynamics,                              // keySource
    SettingChange::dynamics,                              // keyGain
    SettingChange::dynamics,                              // stereoMode
    SettingChange::dynamics,                              // link
    SettingChange::dynamics,                              // linkedDetection
    SettingChange::nothing,                               // monitor
};

// A change of these settings changes the latency the host is told about.
inline constexpr bool changesLatency (EngineSetting s) noexcept
{
    return s != EngineSetting::none
           && (settingChanges[static_cast<std::size_t> (s)] & (SettingChange::lookahead | SettingChange::oversampling)) != 0;
}

// The side-chain high-pass's lowest cut-off: LF Bias at this setting biases nothing.
inline constexpr float unbiasedCutoffHz = 20.0f;

// A complete set of engine settings: what an engine starts with.
struct EngineSettings
{
    std::array<float, static_cast<std::size_t> (EngineSetting::count)> values {};

    float& operator[] (EngineSetting s) noexcept { return values[static_cast<std::size_t> (s)]; }
    float operator[] (EngineSetting s) const noexcept { return values[static_cast<std::size_t> (s)]; }
};
