#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// One item of the preset list: a factory preset (its values in a "Parameters" tree) or a user
// preset (its file).
struct PresetEntry
{
    enum class Kind { factory, user };

    juce::String name;
    juce::File file;
    juce::ValueTree parameters;
    Kind kind = Kind::factory;
};

namespace FactoryPresets
{
// Parses a factory preset document (UTF-8 bytes); a broken or foreign document gives an empty list.
std::vector<PresetEntry> parse (const void* data, size_t size);
std::vector<PresetEntry> parse (const juce::String& documentText);

// The presets embedded in the plug-in.
std::vector<PresetEntry> embedded();

// Sets each listed parameter, one by one, so that host, editor and engine all see the change.
// Parameters the preset does not list (OVERSAMPLING among them) keep their values.
void apply (const PresetEntry& entry, juce::AudioProcessorValueTreeState& apvts);
} // namespace FactoryPresets
