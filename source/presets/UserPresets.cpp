#include "UserPresets.h"
#include "processor/TreeDocument.h"

namespace UserPresets
{
bool apply (const juce::XmlElement& document, juce::AudioProcessorValueTreeState& apvts)
{
    return applyTreeDocument (document, apvts);
}

bool load (const juce::File& file, juce::AudioProcessorValueTreeState& apvts)
{
    if (! file.existsAsFile())
        return false;
    auto xml = juce::parseXML (file);
    return xml != nullptr && apply (*xml, apvts);
}
} // namespace UserPresets
