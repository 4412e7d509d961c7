/*
 * Answers questions about the rows of the parameter table: finding a row by its ID, a unit's
 * symbol, a value's host text, the engine's starting settings, and handing a changed value to the
 * engine. Every function here reads the same constexpr table, so a row added there reaches all of
 * them with no change in this file.
 */
#include "ParameterTable.h"
#include "engine/DynamicsEngine.h"

namespace Parameters
{
const Spec* find (const juce::String& id) noexcept
{
    // A linear search over the static table that stops at the first matching ID; the pointer it
    // returns points into the table itself.
    for (const auto& spec : table)
        if (id == spec.id)
            return &spec;
    return nullptr;
}

const char* unitSymbol (Unit unit) noexcept
{
    switch (unit)
    {
        case Unit::decibels: return "dB";
        case Unit::milliseconds: return "ms";
        case Unit::percent: return "%";
        case Unit::hertz: return "Hz";
        case Unit::none: break;
    }
    return "";
}

namespace
{
// As many decimals as the step has (the framework's own rule for a number's text).
int decimalsOf (float step)
{
    // A whole step such as 1.0 gives no decimals. Otherwise the step is scaled by 10^7 and
    // trailing zeros are stripped. For step 0.005 that is 50000, which becomes 5 after four
    // strips, so 7 - 4 = 3 decimals.
    if (juce::approximatelyEqual (std::abs (step - std::floor (step)), 0.0f))
        return 0;
    int decimals = 7;
    auto v = std::abs (juce::roundToInt (step * std::pow (10.0, decimals)));
    while (v % 10 == 0 && decimals > 0)
    {
        --decimals;
        v /= 10;
    }
    return decimals;
}
} // namespace

juce::String toText (const Spec& spec, float value)
{
    switch (spec.kind)
    {
        case Kind::choice:
        {
            // The value is rounded and clamped to a valid index, so a value past either end names
            // the first or last choice.
            const int index = juce::jlimit (0, spec.choices.count - 1, juce::roundToInt (value));
            return spec.choices.names[index];
        }
        case Kind::toggle:
            return value >= 0.5f ? "On" : "Off";
        case Kind::number:
            break;
    }
    // A row's own formatter is passed 0 as its maximum length. Rows without one (all but Attack)
    // get as many decimals as decimalsOf finds in their step.
    return spec.toText != nullptr ? spec.toText (value, 0) : juce::String (value, decimalsOf (spec.step));
}

EngineSettings defaultEngineSettings() noexcept
{
    EngineSettings settings;
    for (const auto& spec : table)
        if (spec.target != EngineSetting::none)
            settings[spec.target] = spec.toEngine (spec.defaultValue);
    return settings;
}

void routeToEngine (DynamicsEngine& engine, const Spec& spec, float value) noexcept
{
    if (spec.target != EngineSetting::none)
        engine.set (spec.target, spec.toEngine (value));
    else
        engine.retriggerAutoGain(); // BYPASS, read for every block: what auto gain heard across it is not one programme
}
} // namespace Parameters
