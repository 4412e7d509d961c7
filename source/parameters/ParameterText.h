#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading values that people type into a host's parameter field. A number may use a decimal
// comma and carry a unit after it ("3 dB", "10ms", "-1,5"); choice names match whatever their
// case. Text that says nothing the parameter understands gives no value, and the parameter then
// keeps the value it has.
namespace ParameterText
{
std::optional<float> parseNumber (const juce::String& text);
std::optional<int> parseChoice (const juce::String& text, const juce::StringArray& choices);
std::optional<bool> parseSwitch (const juce::String& text);
} // namespace ParameterText
