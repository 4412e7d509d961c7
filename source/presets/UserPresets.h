#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A user preset file: the parameter tree's state as XML (the saved-state document without the
// editor's attributes).
namespace UserPresets
{
// The editor's preset folder: Documents/Halvaric/Presets/Presets (the render tool reads it too).
inline constexpr const char* folderName = "Presets";
inline juce::File folder (const juce::String& name = folderName)
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Halvaric").getChildFile ("Presets").getChildFile (name);
}

// Applies a preset document to the tree. Returns false, changing nothing, when the document is
// not a preset of this plug-in. Values that are not finite numbers are left out (their
// parameters keep their values); finite values are brought into range by the parameters.
bool apply (const juce::XmlElement& document, juce::AudioProcessorValueTreeState& apvts);

// Applies a preset file's bytes; false, changing nothing, for anything but a preset document.
bool applyBytes (const void* data, size_t size, juce::AudioProcessorValueTreeState& apvts);

// Reads and applies a preset file; false when it is missing, unreadable or foreign.
bool load (const juce::File& file, juce::AudioProcessorValueTreeState& apvts);

// Reads a preset file's values without applying them: a "Parameters" tree of the PARAM children's
// values that are finite numbers (parameter ID -> value in the parameter's unit, in the file's
// order), whatever the document's root. An invalid tree when the file is missing or not XML.
juce::ValueTree readValues (const juce::File& file);

// Writes the tree's state as a preset file, creating its folder if needed. The document goes to
// a temporary file beside the target that is then renamed over it, so a reader (another instance
// of the plug-in) finds the old preset or the new one, never part of one.
bool save (juce::AudioProcessorValueTreeState& apvts, const juce::File& file);

// The temporary a save to 'target' writes first: hidden, so that what an interrupted save leaves
// behind is never listed as a preset.
juce::TemporaryFile temporaryFor (const juce::File& target);

// The preset files of a folder (visible .xml files), in the order people read names: letter
// case aside, and numbers by value ("Vocal 2" before "Vocal 10").
juce::Array<juce::File> list (const juce::File& folder);
} // namespace UserPresets
