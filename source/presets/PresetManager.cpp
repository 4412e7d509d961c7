/*
 * Builds a preset bar of buttons and a combo box over one list: the embedded factory presets
 * first, then the user's preset files. It loads, steps through, saves and deletes those entries on
 * the shared parameter tree. The loaded preset's name is kept on the owning processor, and
 * refreshPresetList finds it again by that name each time the list is rebuilt. currentIndex is the
 * entry shown as loaded and stepOrigin the one the arrows count from; showSelection sets both
 * together.
 */
#include "PresetManager.h"
#include "UserPresets.h"
#include "editor/Dialogs.h"
#include "processor/PluginProcessor.h"
#include "visuals/VantorelLookAndFeel.h"

// owner is null when the processor is of another class; currentName then stays empty and
// setCurrentName does nothing, so a refresh never finds a preset again.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree, juce::AudioProcessor& processor, const juce::String& folder)
    : apvts (tree), owner (dynamic_cast<VantorelAudioProcessor*> (&processor)), folderName (folder)
{
    for (auto* c : std::initializer_list<juce::Component*> { &saveButton, &previousButton, &presetBox, &nextButton, &deleteButton })
        addAndMakeVisible (c);

    presetBox.onChange = [this]
    {
        selectPreset (presetBox.getSelectedItemIndex());
    };
    saveButton.onClick = [this] { askForNameAndSave(); };
    deleteButton.onClick = [this] { deleteSelectedPreset(); };
    // The arrows move one entry from stepOrigin, wrapping at both ends.
    nextButton.onClick = [this] { stepPreset (1); };
    previousButton.onClick = [this] { stepPreset (-1); };
}

PresetManager::~PresetManager() = default;

juce::String PresetManager::currentName() const { return owner != nullptr ? owner->currentPresetName : juce::String(); }

void PresetManager::setCurrentName (const juce::String& name)
{
    if (owner != nullptr)
        owner->currentPresetName = name;
}

juce::File PresetManager::getPresetsFolder() const
{
    return UserPresets::folder (folderName);
}

// Trims, replaces each listed character with '_' and keeps the first 30 characters: "  Bass/Lead?
// " becomes "Bass_Lead_". Names such as ".." pass through unchanged, so savePreset checks the
// resulting path again.
juce::String PresetManager::sanitisePresetName (const juce::String& typedName)
{
    auto name = typedName.trim();
    for (auto c : juce::String ("/*:?\"<>|\\"))
        name = name.replaceCharacter (c, '_');
    return name.substring (0, 30);
}

//==============================================================================
void PresetManager::refreshPresetList()
{
    // factoryCount marks where the user files begin, so a separator can go between the two groups.
    entries = FactoryPresets::embedded();
    const size_t factoryCount = entries.size();

    for (const auto& file : UserPresets::list (getPresetsFolder()))
        entries.push_back ({ file.getFileNameWithoutExtension(), file, {}, PresetEntry::Kind::user });

    // Rebuilding without notification keeps onChange from firing and loading a preset as a side
    // effect.
    presetBox.clear (juce::dontSendNotification);
    // With no entries both indexes are -1, so delete reports that nothing is selected and
    // stepPreset returns at once.
    if (entries.empty())
    {
        presetBox.addItem ("No Presets", 1);
        presetBox.setSelectedId (1, juce::dontSendNotification);
        currentIndex = stepOrigin = -1;
        return;
    }

    // An item's ID is its entry index plus one, because ID 0 means no selection; entry 0 is ID 1.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (i == factoryCount && factoryCount > 0)
            presetBox.addSeparator();
        if (entries[i].name.isNotEmpty())
            presetBox.addItem (entries[i].name, (int) i + 1);
    }

    // The preset loaded last is shown again, found by its name (the list may have changed).
    int remembered = -1;
    // The first entry with the remembered name wins, so a factory preset shadows a user file of
    // the same name. No name or no match leaves the placeholder text.
    const auto name = currentName();
    for (size_t i = 0; i < entries.size() && remembered < 0 && name.isNotEmpty(); ++i)
        if (entries[i].name == name)
            remembered = (int) i;
    showSelection (remembered);
}

void PresetManager::showSelection (int index)
{
    currentIndex = stepOrigin = index;
    if (index >= 0)
    {
        presetBox.setSelectedId (index + 1, juce::dontSendNotification);
        return;
    }
    // A negative index clears the selection and shows "Presets" as text with no item behind it.
    presetBox.setSelectedId (0, juce::dontSendNotification);
    presetBox.setText ("Presets", juce::dontSendNotification);
}

void PresetManager::selectPreset (int index)
{
    if (index < 0 || index >= (int) entries.size())
        return;
    // Kept before showSelection overwrites it, so a failed load can put the box back.
    const int loaded = currentIndex;
    showSelection (index);
    if (loadPreset (entries[(size_t) index]))
        return;

    // Nothing changed, so the box goes back to the preset that is really loaded; a file deleted
    // since the list was made also leaves the list.
    if (entries[(size_t) index].file.existsAsFile())
    {
        // Example: entry 2 is loaded and '>' tries 3, which fails. The box shows 2 again with
        // stepOrigin 3, so the next '>' tries 4.
        showSelection (loaded);
        stepOrigin = index; // the next step goes past it instead of back into it
    }
    else
    {
        // A failed load leaves the remembered name unchanged, so the rebuilt list drops the
        // missing file and reselects the preset still loaded.
        refreshPresetList();
    }
}

bool PresetManager::loadPreset (const PresetEntry& entry)
{
    // The factory apply's result is not checked, so a factory entry always counts as loaded.
    if (entry.kind == PresetEntry::Kind::factory)
        FactoryPresets::apply (entry, apvts);
    else if (! UserPresets::load (entry.file, apvts))
    {
        // Unreadable or foreign: nothing changes, and it is not marked as the current preset.
        reportError ("Could not load preset!");
        return false;
    }
    // Stored only after success; this is the name refreshPresetList searches for.
    setCurrentName (entry.name);
    return true;
}

void PresetManager::stepPreset (int direction)
{
    const int n = (int) entries.size();
    if (n == 0)
        return;
    // The double modulo keeps the result in 0..n-1. With 10 entries, stepOrigin 9 and direction 1
    // give (9 + 10 + 1) % 10 = 0, and stepOrigin -1 with '>' also gives 0.
    selectPreset (((stepOrigin + n + direction) % n + n) % n);
}

//==============================================================================
void PresetManager::reportError (const juce::String& message)
{
    Dialogs::showMessageDialog ("Error", message, &getLookAndFeel(), this);
}

void PresetManager::askForNameAndSave()
{
    if (dynamic_cast<VantorelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;
    // If the bar is deleted before the name arrives, self.get() is null and nothing is saved.
    juce::WeakReference<PresetManager> self (this);
    Dialogs::showTextEntryDialog ("Save Preset", "Enter preset name:", &getLookAndFeel(),
                                  [self] (const juce::String& text)
                                  {
                                      if (auto* manager = self.get())
                                          manager->savePreset (text);
                                  },
                                  this);
}

void PresetManager::savePreset (const juce::String& typedName)
{
    const auto name = sanitisePresetName (typedName);
    if (name.isEmpty())
    {
        reportError ("Preset name cannot be empty!");
        return;
    }

    const auto folder = getPresetsFolder();
    // The .xml suffix matches the pattern UserPresets::list searches for, so the saved file
    // appears in the list.
    const auto file = folder.getChildFile (name + ".xml");
    // A typed name can never leave the preset folder.
    if (file.getParentDirectory() != folder || name == "." || name == "..")
    {
        reportError ("Could not save preset!");
        return;
    }

    if (! file.exists())
    {
        writePreset (file);
        return;
    }

    juce::WeakReference<PresetManager> self (this);
    Dialogs::showConfirmDialog ("Overwrite?", "Preset '" + name + "' already exists. Overwrite?", &getLookAndFeel(),
                                [self, file] (bool yes)
                                {
                                    if (auto* manager = self.get(); manager != nullptr && yes)
                                        manager->writePreset (file);
                                },
                                this);
}

void PresetManager::writePreset (const juce::File& file)
{
    if (! UserPresets::save (apvts, file))
    {
        reportError ("Could not save preset!");
        return;
    }

    // Rebuilding and then selecting the written file loads it back, which makes its name the
    // current preset.
    refreshPresetList();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].file == file)
        {
            selectPreset ((int) i);
            return;
        }
}

void PresetManager::deleteSelectedPreset()
{
    if (dynamic_cast<VantorelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;
    if (currentIndex < 0 || currentIndex >= (int) entries.size())
    {
        reportError ("No preset selected!");
        return;
    }
    // Copied, because the callback keeps it and refreshPresetList replaces entries.
    const auto entry = entries[(size_t) currentIndex];
    if (entry.kind == PresetEntry::Kind::factory)
    {
        reportError ("Cannot delete factory preset!");
        return;
    }

    juce::WeakReference<PresetManager> self (this);
    Dialogs::showConfirmDialog ("Delete Preset", "Are you sure you want to delete preset '" + entry.name + "'?", &getLookAndFeel(),
                                [self, entry] (bool yes)
                                {
                                    auto* manager = self.get();
                                    if (manager == nullptr || ! yes)
                                        return;
                                    // A file that is already gone counts as deleted; only an
                                    // existing file that cannot be removed is an error.
                                    if (entry.file.existsAsFile() && ! entry.file.deleteFile())
                                    {
                                        manager->reportError ("Could not delete preset!");
                                        return;
                                    }
                                    // Clearing the name leaves the box on its placeholder after
                                    // the refresh, even when a factory preset has the same name.
                                    manager->currentIndex = -1;
                                    manager->setCurrentName ({});
                                    manager->refreshPresetList();
                                },
                                this);
}

//==============================================================================
void PresetManager::resized()
{
    // The controls span 530 px, centred: 70 + 10 + 30 + 5 + 300 + 5 + 30 + 10 + 70, so delete ends
    // at x0 + 530. Below 530 px wide, x0 is negative and both ends are cut off.
    const int x0 = (getWidth() - 530) / 2;
    const int h = juce::jmax (0, getHeight() - 12);
    saveButton.setBounds (x0, 6, 70, h);
    previousButton.setBounds (x0 + 80, 6, 30, h);
    presetBox.setBounds (x0 + 115, 6, 300, h);
    nextButton.setBounds (x0 + 420, 6, 30, h);
    deleteButton.setBounds (x0 + 460, 6, 70, h);
}
