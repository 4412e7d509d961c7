#pragma once

#include <juce_core/juce_core.h>

// The presets the editor lists, by name: the factory presets embedded in the plug-in (from the
// same document) and the user's preset files, in the same folder the editor saves to.
namespace PresetLookup
{
struct Found
{
    juce::StringPairArray values; // parameter ID -> value in the parameter's unit, as the preset holds it
    juce::String origin;          // "factory" or the user preset's path
};

// Looks a preset up by name (letter case aside): factory presets first, then the user's, as the
// editor lists them. False with a message listing the names there are.
bool find (const juce::String& name, Found& found, juce::String& error);
} // namespace PresetLookup
