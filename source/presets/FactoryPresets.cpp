/*
 * Reads the factory preset XML into preset entries and later applies an entry's values to the
 * parameter tree. Parsing keeps each named Preset's PARAM id and value pairs as float properties
 * of a "Parameters" tree. Applying then maps each property back to a parameter by its ID.
 */
#include "FactoryPresets.h"

#include "BinaryData.h"
#include "processor/SafeXml.h"

namespace FactoryPresets
{
std::vector<PresetEntry> parse (const juce::String& text)
{
    // Passes the string's UTF-8 bytes and their count to the byte overload.
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::vector<PresetEntry> parse (const void* data, size_t size)
{
    std::vector<PresetEntry> presets;
    auto xml = SafeXml::parse (data, size);
    if (xml == nullptr || ! xml->hasTagName ("FactoryPresets"))
        return presets;

    for (auto* preset : xml->getChildWithTagNameIterator ("Preset"))
    {
        const auto name = preset->getStringAttribute ("name");
        // A preset without a name never becomes an entry.
        if (name.isEmpty())
            continue;

        juce::ValueTree values ("Parameters");
        for (auto* param : preset->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            if (id.isNotEmpty())
                values.setProperty (id, static_cast<float> (param->getDoubleAttribute ("value", 0.0)), nullptr);
        }
        presets.push_back ({ name, {}, values, PresetEntry::Kind::factory });
    }
    return presets;
}

std::vector<PresetEntry> embedded()
{
    return parse (BinaryData::factory_presets_xml, (size_t) BinaryData::factory_presets_xmlSize);
}

void apply (const PresetEntry& entry, juce::AudioProcessorValueTreeState& apvts)
{
    for (int i = 0; i < entry.parameters.getNumProperties(); ++i)
    {
        const auto id = entry.parameters.getPropertyName (i);
        auto* parameter = apvts.getParameter (id.toString());
        // Properties that name no parameter are skipped.
        if (parameter == nullptr)
            continue;
        const float value = static_cast<float> (entry.parameters.getProperty (id));
        const auto& range = parameter->getNormalisableRange();
        // The value is clamped into the range and snapped to a legal step before it is normalised.
        // A choice value of 3.7 on a 0..2 range becomes 2, for example.
        const float snapped = range.snapToLegalValue (juce::jlimit (range.start, range.end, value));
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (snapped));
    }
}
} // namespace FactoryPresets
