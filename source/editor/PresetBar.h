#pragma once

#include "presets/PresetLibrary.h"
#include "processor/EditHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar: Undo, Redo, Save, "<", the preset box, ">" and Delete over the preset library
// and the edit history. Names and confirmations are asked for, and the library's errors shown, in
// the editor's dialogs. A preset load is one step of the history.
class PresetBar : public juce::Component
{
public:
    PresetBar (juce::AudioProcessorValueTreeState& tree, juce::String& currentPresetName, const juce::File& folder, EditHistory& history);

    void resized() override;

    // Lists the presets again and shows the one loaded last.
    void refreshPresetList();
    void selectPreset (int index);
    // Saves under a typed name, asking first when that replaces a preset file.
    void savePreset (const juce::String& typedName);
    // Asks, then deletes the selected user preset.
    void deleteSelectedPreset();

    const PresetLibrary& getLibrary() const noexcept { return library; }
    // Undo and redo, enabled as the history allows (the timer's job, and after each use).
    void undo();
    void redo();
    void showHistory();

    juce::ComboBox presetBox;
    juce::TextButton saveButton { "Save" }, previousButton { "<" }, nextButton { ">" }, deleteButton { "Delete" };
    juce::TextButton undoButton { "Undo" }, redoButton { "Redo" };

private:
    void askForNameAndSave();
    void writePreset (const juce::File& file);
    void showList();
    void showSelection();
    // Shows the library's selection after an action, and the action's error if it failed.
    void showOutcome (const juce::Result& result);
    void reportError (const juce::String& message);
    // A load from the library, as one step of the history.
    void load (const std::function<juce::Result()>& action);

    PresetLibrary library;
    EditHistory& history;
    int shownRevision = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBar)
};
