/*
 * Keeps the combined preset list and the selection over it. refresh rebuilds the entries and
 * selects again by the shared currentName. select and step go through load, which writes
 * currentName only on success. save and remove change the folder and then call refresh.
 * currentIndex is the entry shown as selected and stepOrigin is where the next step starts; the
 * two differ only after a failed load of a file that still exists.
 */
#include "PresetLibrary.h"
#include "UserPresets.h"

PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& tree, juce::String& current, juce::File presetFolder)
    : apvts (tree), currentName (current), folder (std::move (presetFolder))
{
}

std::vector<PresetEntry> PresetLibrary::list (const juce::File& folder)
{
    // Factory presets come first, so user entries start after them. User entries carry their file
    // but an empty values tree.
    auto result = FactoryPresets::embedded();
    for (const auto& file : UserPresets::list (folder))
        result.push_back ({ file.getFileNameWithoutExtension(), file, {}, PresetEntry::Kind::user });
    return result;
}

juce::Result PresetLibrary::apply (const PresetEntry& entry, juce::AudioProcessorValueTreeState& tree)
{
    if (entry.kind == PresetEntry::Kind::factory)
    {
        FactoryPresets::apply (entry, tree);
        return juce::Result::ok();
    }
    return UserPresets::load (entry.file, tree) ? juce::Result::ok() : juce::Result::fail ("Could not load preset!");
}

juce::ValueTree PresetLibrary::valuesOf (const PresetEntry& entry)
{
    // Factory values are held in the entry; a user preset's values are read from its file on each
    // call.
    return entry.kind == PresetEntry::Kind::factory ? entry.parameters : UserPresets::readValues (entry.file);
}

juce::String PresetLibrary::sanitisePresetName (const juce::String& typedName)
{
    auto name = typedName.trim();
    for (auto c : juce::String ("/*:?\"<>|\\"))
        name = name.replaceCharacter (c, '_');
    return name.substring (0, 30);
}

//==============================================================================
void PresetLibrary::refresh()
{
    entries = list (folder);

    // The preset loaded last is selected again, found by its name (the list may have changed).
    int remembered = -1;
    // The first entry with the name wins, so a user preset named like a factory preset is never
    // selected again this way. An empty currentName selects nothing.
    for (size_t i = 0; i < entries.size() && remembered < 0 && currentName.isNotEmpty(); ++i)
        if (entries[i].name == currentName)
            remembered = (int) i;
    currentIndex = stepOrigin = remembered;

    if (onListChanged != nullptr)
        onListChanged();
}

juce::Result PresetLibrary::select (int index)
{
    // An index outside the list changes nothing, yet still reports success.
    if (index < 0 || index >= (int) entries.size())
        return juce::Result::ok();
    // The index selected before the attempt, so that a failure can restore it.
    const int loaded = currentIndex;
    currentIndex = stepOrigin = index;
    const auto result = load (entries[(size_t) index]);
    if (result.wasOk())
        return result;

    // Nothing changed, so the selection goes back to the preset that is really loaded (steps still
    // go on from the one that failed: past it, not back into it); a file deleted since the list was
    // made also leaves the list.
    if (entries[(size_t) index].file.existsAsFile())
        currentIndex = loaded;
    else
        refresh();
    // After refresh the index of the failed entry may belong to another entry; the result still
    // carries the failure.
    return result;
}

juce::Result PresetLibrary::load (const PresetEntry& entry)
{
    // Unreadable or foreign: nothing changes, and it does not become the preset loaded last.
    auto result = apply (entry, apvts);
    if (result.wasOk())
        currentName = entry.name;
    return result;
}

juce::Result PresetLibrary::step (int direction)
{
    const int n = (int) entries.size();
    if (n == 0)
        return juce::Result::ok();
    // Both modulo operations keep the index in [0, n) for either direction. From entry 0 of 10, a
    // step of -1 gives (0 + 10 - 1) % 10 = 9, the last entry.
    return select (((stepOrigin + n + direction) % n + n) % n);
}

//==============================================================================
PresetLibrary::SaveTarget PresetLibrary::saveTargetFor (const juce::String& typedName) const
{
    const auto name = sanitisePresetName (typedName);
    // A name that is empty after trimming, such as "   ", is refused.
    if (name.isEmpty())
        return { juce::Result::fail ("Preset name cannot be empty!"), name, {} };

    const auto file = folder.getChildFile (name + ".xml");
    // A typed name can never leave the preset folder.
    if (file.getParentDirectory() != folder || name == "." || name == "..")
        return { juce::Result::fail ("Could not save preset!"), name, {} };
    return { juce::Result::ok(), name, file };
}

juce::Result PresetLibrary::save (const juce::File& file)
{
    // A failed write leaves the list and the selection as they were.
    if (! UserPresets::save (apvts, file))
        return juce::Result::fail ("Could not save preset!");

    refresh();
    // The saved file is found in the rebuilt list and loaded through select, so currentName
    // becomes the saved name. If the file is not listed, success is returned without a selection.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].file == file)
            return select ((int) i);
    return juce::Result::ok();
}

PresetLibrary::DeleteTarget PresetLibrary::deleteTarget() const
{
    if (currentIndex < 0 || currentIndex >= (int) entries.size())
        return { juce::Result::fail ("No preset selected!"), {} };
    const auto& entry = entries[(size_t) currentIndex];
    if (entry.kind == PresetEntry::Kind::factory)
        return { juce::Result::fail ("Cannot delete factory preset!"), {} };
    return { juce::Result::ok(), entry };
}

juce::Result PresetLibrary::remove (const PresetEntry& entry)
{
    if (entry.kind == PresetEntry::Kind::factory)
        return juce::Result::fail ("Cannot delete factory preset!");
    // A file that is already gone counts as deleted; only a failing deletion of an existing file
    // is an error.
    if (entry.file.existsAsFile() && ! entry.file.deleteFile())
        return juce::Result::fail ("Could not delete preset!");

    // Clearing the name first makes the refresh select nothing.
    currentName = {};
    refresh();
    return juce::Result::ok();
}
