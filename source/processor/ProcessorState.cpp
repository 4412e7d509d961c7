#include "PluginProcessor.h"
#include "parameters/ParameterTable.h"
#include "SafeXml.h"
#include "TreeDocument.h"

#include <cmath>

void VantorelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto xml = apvts.copyState().createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute ("editorWidth", editorWidth);
    xml->setAttribute ("editorHeight", editorHeight);
    xml->setAttribute ("darkTheme", darkTheme ? 1 : 0);
    xml->setAttribute ("showCurve", showCurve ? 1 : 0);
    // The auto-gain correction in force, so that a reopened session sounds as it was saved.
    xml->setAttribute ("autoGainAmount", juce::String (engine.feed.autoGainAmount.load(), 3));
    // Saved before its measurement settled, it is measured again when the session reopens.
    if (! engine.feed.autoGainSettled.load())
        xml->setAttribute ("autoGainSettled", 0);
    settingSlots.writeTo (*xml);
    copyXmlToBinary (*xml, destData);
}

void VantorelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto xml = SafeXml::fromStateBlob (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    const auto slots = SettingSlots::takeFrom (*xml);
    applyTreeDocument (*xml, apvts);
    settingSlots.restore (slots);

    editorWidth = xml->getIntAttribute ("editorWidth", EditorSize::bareStateWidth);
    editorHeight = xml->getIntAttribute ("editorHeight", EditorSize::bareStateHeight);
    darkTheme = xml->getBoolAttribute ("darkTheme", EditorSize::bareStateDarkTheme);
    showCurve = xml->getBoolAttribute ("showCurve", false);

    // Held instead of measured again: the parameters just restored asked for a new measurement,
    // and the saved correction is taken up after that request.
    if (const double amount = xml->getDoubleAttribute ("autoGainAmount", std::nan (""));
        std::isfinite (amount) && rawValue (ParamIDs::autoGain) > 0.5f)
        engine.restoreAutoGain (static_cast<float> (amount), xml->getBoolAttribute ("autoGainSettled", true));

    latencyMayHaveChanged();
}
