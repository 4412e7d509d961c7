#include "PluginProcessor.h"

#include <cmath>

void VantorelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = apvts.copyState().createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute ("editorWidth", editorWidth);
    xml->setAttribute ("editorHeight", editorHeight);
    xml->setAttribute ("darkTheme", darkTheme ? 1 : 0);
    copyXmlToBinary (*xml, destData);
}

void VantorelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    // A value that is not a finite number would reach the parameters as NaN or infinity: such an
    // entry is dropped and its parameter keeps its current value. Finite values are brought into
    // range by the parameters themselves.
    for (auto* param = xml->getFirstChildElement(); param != nullptr;)
    {
        auto* next = param->getNextElement();
        if (param->hasTagName ("PARAM") && param->hasAttribute ("value")
            && ! std::isfinite (param->getDoubleAttribute ("value")))
            xml->removeChildElement (param, true);
        param = next;
    }

    apvts.replaceState (juce::ValueTree::fromXml (*xml));

    editorWidth = xml->getIntAttribute ("editorWidth", 800);
    editorHeight = xml->getIntAttribute ("editorHeight", 600);
    darkTheme = xml->getBoolAttribute ("darkTheme", true);

    if (const double rate = preparedSampleRate.load(); rate > 0.0)
        updateLatency (rate);
}
