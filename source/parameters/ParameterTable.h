#pragma once

#include "engine/EngineSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>

class DynamicsEngine;

// The parameter IDs: host automation keys, keys of the saved state and of every preset file.
// Everything else about a parameter is in its row of the table below.
namespace ParamIDs
{
inline constexpr const char* input = "INPUT";
inline constexpr const char* mix = "MIX";
inline constexpr const char* target = "TARGET";
inline constexpr const char* range = "RANGE";
inline constexpr const char* attack = "ATTACK";
inline constexpr const char* release = "RELEASE";
inline constexpr const char* detectorMode = "DETMODE";
inline constexpr const char* upwardRatio = "UPWRATIO";
inline constexpr const char* upwardKnee = "UPWKNEE";
inline constexpr const char* downwardRatio = "DOWNRATIO";
inline constexpr const char* downwardKnee = "DOWNKNEE";
inline constexpr const char* makeup = "MAKEUP";
inline constexpr const char* clipMode = "CLIPMODE";
inline constexpr const char* autoGain = "AUTOGAIN";
inline constexpr const char* bypass = "BYPASS";
inline constexpr const char* lookahead = "LOOKAHEAD";
inline constexpr const char* lfBias = "LFBIAS";
inline constexpr const char* oversampling = "OVERSAMPLING";
inline constexpr const char* upwardFloor = "FLOOR";
inline constexpr const char* keySource = "KEY";
inline constexpr const char* keyGain = "KEYGAIN";
inline constexpr const char* stereoMode = "STEREO";
inline constexpr const char* link = "LINK";
inline constexpr const char* linkedDetection = "LINKDET";
} // namespace ParamIDs

// Every fact about every parameter, one row each, in the order the host lists them: the host's
// parameter list, the engine's starting settings, the routing of changes into the engine, the
// render tool's parameter list and the tests all read this table.
namespace Parameters
{
enum class Kind { number, choice, toggle };
enum class Unit { none, decibels, milliseconds, percent, hertz };

struct Choices
{
    const char* const* names;       // as the host and the presets' comments show them
    const char* const* buttonNames; // as the editor's buttons show them
    int count;
};

struct Spec
{
    const char* id;
    const char* name;
    Kind kind;
    float minimum, maximum, step, skew, defaultValue;
    Unit unit;
    bool unitInHost;           // the host shows the unit after the value
    Choices choices;           // choice names (choices only)
    juce::String (*toText) (float value, int maximumLength); // nullptr: as many decimals as the step has
    EngineSetting target;      // where the value goes in the engine (what a change of it does is the engine's)
    float (*toEngine) (float value); // the value in the engine's units, clamped
    // The editor's value boxes: fewer decimals than the host shows, where a box is narrow (-1: the
    // host's text), and what follows a number that has no unit (a ratio's ":1").
    int editorDecimals = -1;
    const char* editorMark = nullptr;
    // The value a state or preset saved before this parameter existed takes, where its default
    // would not sound as it was saved (NaN: the default).
    float valueWhenAbsent = std::numeric_limits<float>::quiet_NaN();
};

namespace detail
{
inline constexpr const char* detectorChoices[] = { "RMS", "Peak", "LOUD" };
inline constexpr const char* detectorButtons[] = { "RMS", "PEAK", "LOUD" };
inline constexpr const char* clipperChoices[] = { "OFF", "SOFT", "HARD" };
inline constexpr const char* oversamplingChoices[] = { "OFF", "2x", "4x", "8x" };
inline constexpr const char* keyChoices[] = { "Internal", "External" };
inline constexpr const char* keyButtons[] = { "INT", "EXT" };
inline constexpr const char* stereoChoices[] = { "L/R", "M/S" };
inline constexpr const char* linkedChoices[] = { "Max", "Mean", "Sum" };
inline constexpr const char* linkedButtons[] = { "MAX", "MEAN", "SUM" };
// Before the choice existed the linked level was the level of the channels' sum.
inline constexpr float linkedBySum = 2.0f;

template <std::size_t N>
constexpr Choices choices (const char* const (&names)[N]) { return { names, names, static_cast<int> (N) }; }
template <std::size_t N>
constexpr Choices choices (const char* const (&names)[N], const char* const (&buttons)[N]) { return { names, buttons, static_cast<int> (N) }; }

inline float same (float x) { return x; }
inline float gainFromDecibels (float dB) { return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f; }
inline float nearestWhole (float x) { return static_cast<float> (std::lround (x)); }
inline float switchValue (float x) { return x > 0.5f ? 1.0f : 0.0f; }
inline float fractionFromPercent (float x) { return juce::jlimit (0.0f, 1.0f, juce::jlimit (0.0f, 100.0f, x) * 0.01f); }
inline float attackTime (float ms) { return juce::jlimit (0.0001f, 10000.0f, ms); }
inline float releaseTime (float ms) { return juce::jlimit (0.001f, 10000.0f, ms); }
inline float ratio (float x) { return juce::jlimit (1.0f, 100.0f, x); }
inline float knee (float dB) { return juce::jlimit (0.0f, 72.0f, dB); }
inline float cutoff (float hz) { return juce::jlimit (unbiasedCutoffHz, 20000.0f, hz); }
inline float floorLevel (float dB) { return juce::jlimit (-100.0f, -30.0f, dB); }
inline float keyGain (float dB) { return gainFromDecibels (juce::jlimit (-24.0f, 24.0f, dB)); }

// Short attack times need a third decimal.
inline juce::String attackText (float value, int) { return juce::String (value, value < 0.1f ? 3 : 2); }

constexpr Choices noChoices { nullptr, nullptr, 0 };
constexpr int hostDecimals = -1;
constexpr int wholeNumbers = 0;
constexpr const char* ratioMark = ":1";
} // namespace detail

// Ranges without a step of their own move in hundredths.
inline constexpr Spec table[] = {
    { ParamIDs::input, "Input Level", Kind::number, -36.0f, 36.0f, 0.01f, 1.0f, 0.0f, Unit::decibels, false,
      detail::noChoices, nullptr, EngineSetting::inputGain, detail::gainFromDecibels },
    { ParamIDs::mix, "Mix", Kind::number, 0.0f, 100.0f, 0.01f, 1.0f, 100.0f, Unit::percent, false,
      detail::noChoices, nullptr, EngineSetting::mix, detail::fractionFromPercent, detail::wholeNumbers },
    { ParamIDs::target, "Target Level", Kind::number, -30.0f, 0.0f, 0.1f, 1.0f, -12.0f, Unit::decibels, false,
      detail::noChoices, nullptr, EngineSetting::downwardThreshold, detail::same },
    { ParamIDs::range, "Range", Kind::number, 3.0f, 30.0f, 0.1f, 1.0f, 12.0f, Unit::decibels, false,
      detail::noChoices, nullptr, EngineSetting::range, detail::same },
    { ParamIDs::attack, "Attack", Kind::number, 0.005f, 250.0f, 0.005f, 0.4f, 1.0f, Unit::milliseconds, true,
      detail::noChoices, detail::attackText, EngineSetting::attack, detail::attackTime },
    { ParamIDs::release, "Release", Kind::number, 10.0f, 2500.0f, 0.1f, 0.4f, 144.0f, Unit::milliseconds, false,
      detail::noChoices, nullptr, EngineSetting::release, detail::releaseTime },
    { ParamIDs::detectorMode, "Detector Mode", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, Unit::none, false,
      detail::choices (detail::detectorChoices, detail::detectorButtons), nullptr, EngineSetting::detectorMode, detail::nearestWhole },
    { ParamIDs::upwardRatio, "Upward Ratio", Kind::number, 1.0f, 8.0f, 0.01f, 0.5f, 2.0f, Unit::none, false,
      detail::noChoices, nullptr, EngineSetting::upwardRatio, detail::ratio, detail::hostDecimals, detail::ratioMark },
    { ParamIDs::upwardKnee, "Upward Knee", Kind::number, 0.0f, 72.0f, 0.1f, 0.5f, 6.0f, Unit::decibels, false,
      detail::noChoices, nullptr, EngineSetting::upwardKnee, detail::knee },
    { ParamIDs::downwardRatio, "Downward Ratio", Kind::number, 1.0f, 100.0f, 0.01f, 0.4f, 4.0f, Unit::none, false,
      detail::noChoices, nullptr, EngineSetting::downwardRatio, detail::ratio, detail::hostDecimals, detail::ratioMark },
    { ParamIDs::downwardKnee, "Downward Knee", Kind::number, 0.0f, 72.0f, 0.1f, 0.5f, 24.0f, Unit::decibels, false,
      detail::noChoices, nullptr, EngineSetting::downwardKnee, detail::knee },
    { ParamIDs::makeup, "Makeup", Kind::number, -36.0f, 36.0f, 0.01f, 1.0f, 0.0f, Unit::decibels, false,
      detail::noChoices, nullptr, EngineSetting::makeupGain, detail::gainFromDecibels },
    { ParamIDs::clipMode, "Clipper Mode", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, Unit::none, false,
      detail::choices (detail::clipperChoices), nullptr, EngineSetting::clipMode, detail::nearestWhole },
    { ParamIDs::autoGain, "Auto Gain", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, Unit::none, false,
      detail::noChoices, nullptr, EngineSetting::autoGain, detail::switchValue },
    // Bypass is read by the processor for every block (the host's own bypass shares its path).
    { ParamIDs::bypass, "Bypass", Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, Unit::none, false,
      detail::noChoices, nullptr, EngineSetting::none, detail::switchValue },
    { ParamIDs::lookahead, "Lookahead", Kind::number, 0.0f, 20.0f, 0.1f, 1.0f, 5.1f, Unit::milliseconds, false,
      detail::noChoices, nullptr, EngineSetting::lookahead, detail::same },
    { ParamIDs::lfBias, "LF Bias", Kind::number, unbiasedCutoffHz, 250.0f, 0.1f, 0.5f, 60.0f, Unit::hertz, false,
      detail::noChoices, nullptr, EngineSetting::sidechainCutoff, detail::cutoff, detail::wholeNumbers },
    { ParamIDs::oversampling, "Oversampling", Kind::choice, 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, Unit::none, false,
      detail::choices (detail::oversamplingChoices), nullptr, EngineSetting::oversampling, detail::nearestWhole },
    // Last, so that the parameters before it keep their places in hosts that list them by index.
    { ParamIDs::upwardFloor, "Floor", Kind::number, -100.0f, -30.0f, 0.1f, 1.0f, -58.0f, Unit::decibels, false,
      detail::noChoices, nullptr, EngineSetting::upwardFloor, detail::floorLevel, detail::wholeNumbers },
    { ParamIDs::keySource, "Key", Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, Unit::none, false,
      detail::choices (detail::keyChoices, detail::keyButtons), nullptr, EngineSetting::keySource, detail::nearestWhole },
    { ParamIDs::keyGain, "Key Gain", Kind::number, -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, Unit::decibels, false,
      detail::noChoices, nullptr, EngineSetting::keyGain, detail::keyGain },
    { ParamIDs::stereoMode, "Stereo Mode", Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, Unit::none, false,
      detail::choices (detail::stereoChoices), nullptr, EngineSetting::stereoMode, detail::nearestWhole },
    { ParamIDs::link, "Stereo Link", Kind::number, 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, Unit::percent, false,
      detail::noChoices, nullptr, EngineSetting::link, detail::fractionFromPercent, detail::wholeNumbers },
    { ParamIDs::linkedDetection, "Link Detection", Kind::choice, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, Unit::none, false,
      detail::choices (detail::linkedChoices, detail::linkedButtons), nullptr, EngineSetting::linkedDetection, detail::nearestWhole,
      detail::hostDecimals, nullptr, detail::linkedBySum },
};

inline constexpr int count = static_cast<int> (std::size (table));

// The IDs alone, in the host's order.
inline constexpr std::array<const char*, count> ids = []
{
    std::array<const char*, count> out {};
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t> (i)] = table[i].id;
    return out;
}();

// The row of an ID, or nullptr. Safe on the audio thread (no allocation).
const Spec* find (const juce::String& id) noexcept;

// "dB", "ms", "%", "Hz" or empty.
const char* unitSymbol (Unit unit) noexcept;

// A value as the host shows it, without the unit (choices by name, switches as "On"/"Off").
juce::String toText (const Spec& spec, float value);

// The value a document saved before the parameter existed gives it.
inline float valueWhenAbsent (const Spec& spec) noexcept
{
    return std::isnan (spec.valueWhenAbsent) ? spec.defaultValue : spec.valueWhenAbsent;
}

// The engine's starting settings: every parameter at its default.
EngineSettings defaultEngineSettings() noexcept;

// A change of the parameter changes the latency the host is told about.
constexpr bool changesLatency (const Spec& spec) noexcept { return ::changesLatency (spec.target); }

// Hands a parameter's new value to the engine (any thread): the one route from every caller.
void routeToEngine (DynamicsEngine& engine, const Spec& spec, float value) noexcept;
} // namespace Parameters
