#pragma once

#include "presets/PresetLibrary.h"
#include "processor/EditHistory.h"
#include "processor/SettingSlots.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar: Undo and Redo over the edit history, A/B and Copy over the two setting slots,
// then Save, "<", the preset box, ">" and Delete over the preset library. Names and confirmations
// are asked for, and the library's errors shown, in the editor's dialogs. A preset load (into the
// active slot), an A/B switch and a copy are each one step of the history.
class PresetBar : public juce::Component
{
public:
    PresetBar (juce::AudioProcessorValueTreeState& tree, juce::String& currentPresetName, const juce::File& folder, EditHistory& history,
               SettingSlots& slots);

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
    // The history's buttons and the active slot (the timer's job, and after each use).
    void showHistory();
    void switchSlots();
    void copyToOtherSlot();

    juce::ComboBox presetBox;
    juce::TextButton saveButton { "Save" }, previousButton { "<" }, nextButton { ">" }, deleteButton { "Delete" };
    juce::TextButton undoButton { "Undo" }, redoButton { "Redo" }, slotButton { "A" }, copyButton { "Copy" };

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
    SettingSlots& slots;
    int shownRevision = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBar)
};
