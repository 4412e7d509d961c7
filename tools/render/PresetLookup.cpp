/*
 * Finds a preset by name among the entries PresetLibrary lists for the user preset folder and
 * turns its stored values into text keyed by parameter ID. For user presets, it adds the value of
 * each parameter the file leaves out, so the result always names every parameter in the table. It
 * reports failure through the error string and a false return.
 */
#include "PresetLookup.h"
#include "presets/PresetLibrary.h"
#include "presets/UserPresets.h"
#include "parameters/ParameterTable.h"

#include <algorithm>

namespace PresetLookup
{
bool find (const juce::String& name, Found& found, juce::String& error)
{
    const auto entries = PresetLibrary::list (UserPresets::folder());
    // The name is trimmed and compared without letter case. The first entry in the list's order
    // wins when two entries share a name.
    const auto match = std::find_if (entries.begin(), entries.end(),
                                     [wanted = name.trim()] (const PresetEntry& entry) { return entry.name.equalsIgnoreCase (wanted); });
    if (match == entries.end())
    {
        juce::StringArray names;
        for (const auto& entry : entries)
            names.add (entry.name);
        // The comma operator stores the message and then returns false.
        return error = "no preset called '" + name + "'; there are: " + names.joinIntoString (", "), false;
    }

    const auto values = PresetLibrary::valuesOf (*match);
    if (! values.isValid())
        return error = match->file.getFullPathName() + ": not a readable preset file", false;
    for (int i = 0; i < values.getNumProperties(); ++i)
    {
        const auto id = values.getPropertyName (i);
        // Each stored value is read as a number and written back as text, so choices and switches
        // arrive as numbers, not as their names.
        found.values.set (id.toString(), juce::String (static_cast<double> (values.getProperty (id))));
    }
    // A preset file sets every parameter, as when the plug-in loads it: what one saved before a
    // parameter existed does not name sounds as it was saved.
    if (match->kind == PresetEntry::Kind::user)
        for (const auto& spec : Parameters::table)
            if (! values.hasProperty (spec.id))
                found.values.set (spec.id, juce::String (static_cast<double> (Parameters::valueWhenAbsent (spec))));
    // Factory presets report only "factory"; user presets report their file path.
    found.origin = match->kind == PresetEntry::Kind::factory ? juce::String ("factory") : match->file.getFullPathName();
    return true;
}
} // namespace PresetLookup
