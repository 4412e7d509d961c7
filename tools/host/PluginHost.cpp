#include "PluginHost.h"
#include "parameters/ParameterTable.h"

#include <map>
#include <mutex>

namespace PluginHost
{
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                 int blockSize, juce::String& error, const juce::String& name)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (bundle.hasFileExtension ("vst3"))
        format = std::make_unique<juce::VST3PluginFormat>();
    else if (bundle.hasFileExtension ("lv2"))
        format = std::make_unique<juce::LV2PluginFormat>();
    else
    {
        error = "not a .vst3 or .lv2 bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    if (! bundle.exists())
    {
        error = "no such plug-in: " + bundle.getFullPathName();
        return nullptr;
    }

    // Describing a VST3 bundle loads it and, for one that holds many plug-ins, makes each of them
    // once: a host does that when it scans, not for every instance. Kept per bundle and
    // modification time. (An LV2 format object can only make what it has described itself.)
    static std::map<juce::String, juce::OwnedArray<juce::PluginDescription>> scanned;
    static std::mutex scanning;
    const std::scoped_lock lock (scanning);
    const bool vst3 = bundle.hasFileExtension ("vst3");
    const auto key = bundle.getFullPathName() + "@" + juce::String (bundle.getLastModificationTime().toMilliseconds());
    auto found = scanned.find (key);
    if (found == scanned.end() || ! vst3)
    {
        juce::OwnedArray<juce::PluginDescription> list;
        format->findAllTypesForFile (list, bundle.getFullPathName());
        // An LV2 bundle describes one of its plug-ins by its path; the others, once it is loaded,
        // by their URIs.
        if (! vst3 && name.startsWith ("http"))
        {
            list.clear();
            format->findAllTypesForFile (list, name);
        }
        if (found != scanned.end())
            scanned.erase (found);
        found = scanned.emplace (key, std::move (list)).first;
    }
    const auto& descriptions = found->second;
    if (descriptions.isEmpty())
    {
        scanned.erase (found);
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    const juce::PluginDescription* chosen = descriptions[0];
    if (name.isNotEmpty())
    {
        chosen = nullptr;
        for (const auto* d : descriptions)
            if (d->name == name || d->fileOrIdentifier == name)
                chosen = d;
        if (chosen == nullptr)
        {
            error = "no plug-in called " + name + " in " + bundle.getFullPathName();
            return nullptr;
        }
    }

    auto instance = format->createInstanceFromDescription (*chosen, sampleRate, blockSize, error);
    if (instance == nullptr && error.isEmpty())
        error = "the plug-in could not be instantiated";
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2Uri (const juce::String& uri, double sampleRate,
                                                       int blockSize, juce::String& error)
{
    juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, uri);
    if (descriptions.isEmpty())
    {
        error = "no installed LV2 plug-in has the URI " + uri;
        return nullptr;
    }
    return format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    // JUCE's LV2 hosting puts the host's bypass (the enabled port) first and names a control
    // port's parameter "sym:" and the port's symbol; a VST3 lists the parameters in table order.
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == "sym:" + id)
                return parameter;
    const auto& params = plugin.getParameters();
    for (int i = 0; i < Parameters::count; ++i)
        if (id == Parameters::table[i].id && i < params.size())
            return params[i];
    return nullptr;
}

bool setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return false;

    float normalised = -1.0f;
    const bool numeric = trimmed.containsOnly ("+-.0123456789eE");
    const int steps = parameter.getNumSteps();
    const bool discrete = parameter.isDiscrete() || parameter.isBoolean();

    if (discrete && numeric && steps > 1)
    {
        // A choice or switch given as its index.
        const int index = trimmed.getIntValue();
        if (index < 0 || index >= steps || trimmed.containsAnyOf (".eE"))
            return false;
        normalised = static_cast<float> (index) / static_cast<float> (steps - 1);
    }
    else if (! discrete && ! numeric)
        return false;
    else
    {
        normalised = parameter.getValueForText (trimmed);
        if (discrete && parameter.getText (normalised, 64).compareIgnoreCase (trimmed) != 0)
            return false;
    }

    if (! std::isfinite (normalised))
        return false;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    parameter.endChangeGesture();
    return true;
}

bool prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int numChannels, int keyChannels)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // The plug-in's own buses, the main pair set as asked and any further input (a key) on or off.
    auto layout = plugin.getBusesLayout();
    if (layout.inputBuses.isEmpty())
        layout.inputBuses.add (set);
    if (layout.outputBuses.isEmpty())
        layout.outputBuses.add (set);
    layout.inputBuses.getReference (0) = set;
    layout.outputBuses.getReference (0) = set;
    for (int bus = 1; bus < layout.inputBuses.size(); ++bus)
        layout.inputBuses.getReference (bus) = bus == 1 && keyChannels > 0
                                                   ? (keyChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo())
                                                   : juce::AudioChannelSet::disabled();
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference (bus) = juce::AudioChannelSet::disabled();
    if (! plugin.setBusesLayout (layout))
        return false;

    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    return true;
}

float realValue (juce::AudioProcessorParameter& parameter)
{
    return parameter.getCurrentValueAsText().getFloatValue();
}
} // namespace PluginHost
