#include "PresetLookup.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresets.h"
#include "processor/SafeXml.h"

#include <cmath>

namespace PresetLookup
{
bool find (const juce::String& name, Found& found, juce::String& error)
{
    juce::StringArray names;
    for (const auto& preset : FactoryPresets::embedded())
    {
        names.add (preset.name);
        if (preset.name.equalsIgnoreCase (name.trim()))
        {
            for (int i = 0; i < preset.parameters.getNumProperties(); ++i)
            {
                const auto id = preset.parameters.getPropertyName (i);
                found.values.set (id.toString(), preset.parameters.getProperty (id).toString());
            }
            found.origin = "factory";
            return true;
        }
    }

    for (const auto& file : UserPresets::list (UserPresets::folder()))
    {
        names.add (file.getFileNameWithoutExtension());
        if (! file.getFileNameWithoutExtension().equalsIgnoreCase (name.trim()))
            continue;
        juce::MemoryBlock bytes;
        auto xml = file.loadFileAsData (bytes) ? SafeXml::parse (bytes.getData(), bytes.getSize()) : nullptr;
        if (xml == nullptr)
            return error = file.getFullPathName() + ": not a readable preset file", false;
        // A saved state: PARAM children with an id and a value (values that are not finite
        // numbers are left out, as the editor leaves them).
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            const double value = param->getDoubleAttribute ("value", NAN);
            if (id.isNotEmpty() && std::isfinite (value))
                found.values.set (id, juce::String (value));
        }
        found.origin = file.getFullPathName();
        return true;
    }
    return error = "no preset called '" + name + "'; there are: " + names.joinIntoString (", "), false;
}
} // namespace PresetLookup
