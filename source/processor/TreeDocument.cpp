#include "TreeDocument.h"

#include <cmath>

void forEachParameterId (juce::AudioProcessorValueTreeState& apvts, const std::function<void (const juce::String&)>& fn)
{
    if (auto xml = apvts.copyState().createXml())
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            fn (param->getStringAttribute ("id"));
}

bool applyTreeDocument (const juce::XmlElement& document, juce::AudioProcessorValueTreeState& apvts)
{
    if (! document.hasTagName (apvts.state.getType()))
        return false;

    juce::XmlElement cleaned (document);
    for (auto* param = cleaned.getFirstChildElement(); param != nullptr;)
    {
        auto* next = param->getNextElement();
        if (param->hasTagName ("PARAM") && param->hasAttribute ("value")
            && ! std::isfinite (param->getDoubleAttribute ("value")))
            cleaned.removeChildElement (param, true);
        param = next;
    }
    apvts.replaceState (juce::ValueTree::fromXml (cleaned));
    return true;
}
