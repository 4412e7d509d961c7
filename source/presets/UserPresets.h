#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A user preset file: the parameter tree's state as XML (the saved-state document without the
// editor's attributes).
namespace UserPresets
{
// Applies a preset document to the tree. Returns false, changing nothing, when the document is
// not a preset of this plug-in. Values that are not finite numbers are left out (their
// parameters keep their values); finite values are brought into range by the parameters.
bool apply (const juce::XmlElement& document, juce::AudioProcessorValueTreeState& apvts);

// Applies a preset file's bytes; false, changing nothing, for anything but a preset document.
bool applyBytes (const void* data, size_t size, juce::AudioProcessorValueTreeState& apvts);

// Reads and applies a preset file; false when it is missing, unreadable or foreign.
bool load (const juce::File& file, juce::AudioProcessorValueTreeState& apvts);
} // namespace UserPresets
