#pragma once

#include "ParameterTable.h"

#include <juce_core/juce_core.h>

#include <optional>

// Values as people read and type them.
namespace ParameterText
{
// Reading what people type into a host's parameter field or an editor's value box. A number may
// use a decimal comma and carry a unit after it ("3 dB", "10ms", "-1,5"); choice names match
// whatever their case. Text that says nothing the parameter understands gives no value, and the
// parameter then keeps the value it has.
std::optional<float> parseNumber (const juce::String& text);
std::optional<int> parseChoice (const juce::String& text, const juce::StringArray& choices);
std::optional<bool> parseSwitch (const juce::String& text);

// A number parameter's value as the editor's value boxes show it: the number as the host writes
// it (Parameters::toText), or with the fewer decimals the row gives the editor where a box is narrow.
juce::String editorNumber (const Parameters::Spec& row, float value);
// What follows that number: the unit's symbol after a space ("%" without one), or the row's mark
// where the parameter has no unit (a ratio's ":1").
juce::String editorSuffix (const Parameters::Spec& row);
// The number and what follows it.
inline juce::String editorText (const Parameters::Spec& row, float value) { return editorNumber (row, value) + editorSuffix (row); }
} // namespace ParameterText
