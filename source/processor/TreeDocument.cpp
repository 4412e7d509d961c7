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

    // The parameter tree finds a parameter's child by its "id" whatever the child's tag, so a
    // value that is not a number is dropped from every child, not only from PARAM ones.
    juce::XmlElement cleaned (document);
    for (auto* child = cleaned.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (child->hasAttribute ("value") && ! std::isfinite (child->getDoubleAttribute ("value")))
            cleaned.removeChildElement (child, true);
        child = next;
    }
    apvts.replaceState (juce::ValueTree::fromXml (cleaned));
    return true;
}
