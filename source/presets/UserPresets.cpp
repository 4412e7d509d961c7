#include "UserPresets.h"
#include "processor/SafeXml.h"
#include "processor/TreeDocument.h"

namespace UserPresets
{
bool apply (const juce::XmlElement& document, juce::AudioProcessorValueTreeState& apvts)
{
    return applyTreeDocument (document, apvts);
}

bool applyBytes (const void* data, size_t size, juce::AudioProcessorValueTreeState& apvts)
{
    auto xml = SafeXml::parse (data, size);
    return xml != nullptr && apply (*xml, apvts);
}

bool load (const juce::File& file, juce::AudioProcessorValueTreeState& apvts)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return false;
    return applyBytes (bytes.getData(), bytes.getSize(), apvts);
}
} // namespace UserPresets
