#include "TreeDocument.h"
#include "parameters/ParameterTable.h"

#include <cmath>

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
    // A parameter the document does not name (a state or preset saved before it existed) takes
    // the value that sounds as the document was saved (mostly its default), rather than keeping
    // whatever value it had before the document was applied.
    for (const auto& spec : Parameters::table)
        if (cleaned.getChildByAttribute ("id", spec.id) == nullptr)
        {
            auto* param = cleaned.createNewChildElement ("PARAM");
            param->setAttribute ("id", spec.id);
            param->setAttribute ("value", static_cast<double> (Parameters::valueWhenAbsent (spec)));
        }
    apvts.replaceState (juce::ValueTree::fromXml (cleaned));
    return true;
}
