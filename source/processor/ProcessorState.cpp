#include "PluginProcessor.h"
#include "SafeXml.h"
#include "TreeDocument.h"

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

    auto xml = SafeXml::fromStateBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    applyTreeDocument (*xml, apvts);

    editorWidth = xml->getIntAttribute ("editorWidth", 800);
    editorHeight = xml->getIntAttribute ("editorHeight", 600);
    darkTheme = xml->getBoolAttribute ("darkTheme", true);

    if (const double rate = preparedSampleRate.load(); rate > 0.0)
        updateLatency (rate);
}
