#pragma once

#include "FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class VantorelAudioProcessor;

// The preset bar and the logic behind it: the eight factory presets followed by the user's
// preset files (Documents/Halvaric/Presets/<folderName>), loading, stepping, saving and deleting.
class PresetManager : public juce::Component
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& tree, juce::AudioProcessor& processor, const juce::String& folderName);
    ~PresetManager() override;

    void resized() override;

    void refreshPresetList();
    void selectPreset (int index);
    // Applies an entry; false when a user preset could not be read (nothing changed then).
    bool loadPreset (const PresetEntry& entry);
    void savePreset (const juce::String& typedName);
    void deleteSelectedPreset();
    void stepPreset (int direction);
    juce::File getPresetsFolder() const;

    static juce::String sanitisePresetName (const juce::String& typedName);

    const std::vector<PresetEntry>& getEntries() const noexcept { return entries; }
    int getCurrentIndex() const noexcept { return currentIndex; }

    juce::ComboBox presetBox;
    juce::TextButton saveButton { "Save" }, previousButton { "<" }, nextButton { ">" }, deleteButton { "Delete" };

    // The same box under the name the editor's theme code uses.
    juce::ComboBox& presetList = presetBox;

private:
    void askForNameAndSave();
    void writePreset (const juce::File& file);
    void showSelection (int index);
    void reportError (const juce::String& message);
    juce::String currentName() const;
    void setCurrentName (const juce::String& name);

    juce::AudioProcessorValueTreeState& apvts;
    VantorelAudioProcessor* owner = nullptr;
    juce::String folderName;
    std::vector<PresetEntry> entries;
    int currentIndex = -1;
    // Where "<" and ">" step from: the current preset, or one just tried that could not be loaded.
    int stepOrigin = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManager)
};
