#pragma once

#include "FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// The preset list and what can be done with it, with no window involved: the eight factory presets
// followed by the preset files of a folder, which entry is selected, stepping, loading, saving and
// deleting. Errors come back as results carrying the message a user is shown; nothing is shown here.
class PresetLibrary
{
public:
    // 'currentName' is where the plug-in keeps the name of the preset loaded last: it outlives any
    // editor, so that a reopened editor selects the same preset again.
    PresetLibrary (juce::AudioProcessorValueTreeState& tree, juce::String& currentName, juce::File folder);

    // The factory presets, then the preset files of 'folder': the list the preset bar shows and the
    // render tool looks names up in.
    static std::vector<PresetEntry> list (const juce::File& folder);

    // Applies an entry as the preset bar does: a factory preset's listed parameters, or a user
    // preset file's whole state. Fails, changing nothing, when the file is missing, unreadable or
    // foreign.
    static juce::Result apply (const PresetEntry& entry, juce::AudioProcessorValueTreeState& tree);

    // An entry's values (parameter ID -> value in the parameter's unit) without applying them: a
    // factory preset's listed ones, or a preset file's PARAM values that are finite numbers. An
    // invalid tree when the file cannot be read as XML.
    static juce::ValueTree valuesOf (const PresetEntry& entry);

    // Trimmed, characters that cannot be in a file name replaced by '_', at most 30 characters.
    static juce::String sanitisePresetName (const juce::String& typedName);

    // Lists the presets again (the folder may have changed) and selects the one loaded last, found
    // by its name; nothing is selected when it is no longer there.
    void refresh();

    // Loads the entry at 'index' and selects it. When it cannot be loaded, nothing changes and the
    // preset really loaded stays selected, but steps then go on from the one that failed; a file
    // deleted since the list was made also leaves the list.
    juce::Result select (int index);
    // Selects the next (1) or previous (-1) entry, wrapping around; from nothing, 1 goes to the
    // first and -1 to the second-to-last.
    juce::Result step (int direction);
    // Applies an entry and remembers its name as the preset loaded last.
    juce::Result load (const PresetEntry& entry);

    // Where a preset saved under a typed name goes, or why it cannot be saved under it.
    struct SaveTarget
    {
        juce::Result status;
        juce::String name; // as sanitised
        juce::File file;
    };
    SaveTarget saveTargetFor (const juce::String& typedName) const;
    // Writes the current settings to a file (replacing it), lists again and loads it from there.
    juce::Result save (const juce::File& file);

    // The selected entry if it may be deleted (a user preset), or why not.
    struct DeleteTarget
    {
        juce::Result status;
        PresetEntry entry;
    };
    DeleteTarget deleteTarget() const;
    // Deletes a user preset's file; then nothing is loaded by name and the list is made again.
    juce::Result remove (const PresetEntry& entry);

    const std::vector<PresetEntry>& getEntries() const noexcept { return entries; }
    int getCurrentIndex() const noexcept { return currentIndex; }
    int getStepOrigin() const noexcept { return stepOrigin; }
    const juce::File& getFolder() const noexcept { return folder; }

    // Called each time the list has been made again.
    std::function<void()> onListChanged;

private:
    juce::AudioProcessorValueTreeState& apvts;
    juce::String& currentName;
    juce::File folder;
    std::vector<PresetEntry> entries;
    int currentIndex = -1;
    // Where steps go from: the selected entry, or one just tried that could not be loaded.
    int stepOrigin = -1;
};
