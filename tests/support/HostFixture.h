#pragma once

#include "host/PluginHost.h"
#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>

inline juce::File vst3Bundle() { return juce::File (VANTOREL_VST3_PATH); }
inline juce::File lv2Bundle() { return juce::File (VANTOREL_LV2_PATH); }

// Lets asynchronous notifications (latency changes, parameter updates) arrive.
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

inline std::unique_ptr<juce::AudioPluginInstance> loadOrFail (const juce::File& bundle, double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = PluginHost::load (bundle, rate, block, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

inline void setText (juce::AudioPluginInstance& plugin, const char* id, const juce::String& text)
{
    auto* param = PluginHost::findParameter (plugin, id);
    ASSERT_NE (param, nullptr) << id;
    ASSERT_TRUE (PluginHost::setParameterFromText (*param, text)) << id << " = " << text;
}

inline void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        plugin.processBlock (view, midi);
    }
}

// The factory presets' values, read from the document the plug-in embeds.
inline std::vector<std::pair<juce::String, std::vector<std::pair<juce::String, juce::String>>>> factoryPresets()
{
    std::vector<std::pair<juce::String, std::vector<std::pair<juce::String, juce::String>>>> presets;
    if (auto xml = juce::XmlDocument::parse (juce::File (VANTOREL_FACTORY_PRESETS)))
        for (auto* preset : xml->getChildWithTagNameIterator ("Preset"))
        {
            presets.push_back ({ preset->getStringAttribute ("name"), {} });
            for (auto* param : preset->getChildWithTagNameIterator ("PARAM"))
            {
                auto value = param->getStringAttribute ("value");
                if (juce::StringArray { "DETMODE", "CLIPMODE", "AUTOGAIN", "BYPASS" }.contains (param->getStringAttribute ("id")))
                    value = juce::String (value.getIntValue());
                presets.back().second.push_back ({ param->getStringAttribute ("id"), value });
            }
        }
    return presets;
}
