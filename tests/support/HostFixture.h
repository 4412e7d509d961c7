/*
 * Helpers for tests that load the built plug-in bundles through PluginHost, set parameters by
 * their display text and run audio through them in host-sized blocks. renderAligned chains these
 * steps: load, set the texts in order, prepare, let asynchronous notifications arrive, then
 * process a latency-padded copy and cut the reported latency off the front. factoryPresets turns
 * the embedded presets document into name and parameter-text lists that renderAligned accepts
 * directly.
 */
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
    // EXPECT rather than ASSERT, because gtest's ASSERT needs a void function; the test goes on
    // and callers must check for null themselves.
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

inline void setText (juce::AudioPluginInstance& plugin, const char* id, const juce::String& text)
{
    auto* param = PluginHost::findParameter (plugin, id);
    // A failed ASSERT here returns from setText only, not from the calling test.
    ASSERT_NE (param, nullptr) << id;
    ASSERT_TRUE (PluginHost::setParameterFromText (*param, text)) << id << " = " << text;
}

inline void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // The view aliases the buffer's own channels from 'start', so processing writes in place;
        // with 1000 samples in blocks of 512 the plug-in sees 512 and then 488.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        plugin.processBlock (view, midi);
    }
}

using ParameterTexts = std::vector<std::pair<juce::String, juce::String>>;

// Renders 'in' through a fresh instance of the built VST3 at these settings (as texts, in order)
// and returns the output aligned with the input: the reported latency taken off. 'hostBypass':
// every block through the host's own bypass.
inline juce::AudioBuffer<float> renderAligned (const juce::AudioBuffer<float>& in, double rate, int block, const ParameterTexts& values,
                                               bool hostBypass = false)
{
    auto plugin = loadOrFail (vst3Bundle(), rate, block);
    if (plugin == nullptr)
        return {};
    for (auto& [id, value] : values)
        setText (*plugin, id.toRawUTF8(), value);
    PluginHost::prepare (*plugin, rate, block);
    // The latency can arrive as an asynchronous notification, so messages are pumped before it is
    // read.
    pumpMessages (10);
    const int latency = plugin->getLatencySamples();

    // Zero padding of the latency length lets the delayed end of the input come out; with latency
    // 64 and 48000 input samples, work holds 48064 and out is read from sample 64.
    juce::AudioBuffer<float> work (2, in.getNumSamples() + latency);
    work.clear();
    for (int ch = 0; ch < 2; ++ch)
        work.copyFrom (ch, 0, in, ch, 0, in.getNumSamples());
    juce::MidiBuffer midi;
    for (int start = 0; start < work.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> view (work.getArrayOfWritePointers(), 2, start, juce::jmin (block, work.getNumSamples() - start));
        if (hostBypass)
            plugin->processBlockBypassed (view, midi);
        else
            plugin->processBlock (view, midi);
    }

    juce::AudioBuffer<float> out (2, in.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        out.copyFrom (ch, 0, work, ch, latency, in.getNumSamples());
    return out;
}

// The factory presets' values, read from the document the plug-in embeds.
inline std::vector<std::pair<juce::String, std::vector<std::pair<juce::String, juce::String>>>> factoryPresets()
{
    std::vector<std::pair<juce::String, std::vector<std::pair<juce::String, juce::String>>>> presets;
    // A missing or unparsable document gives an empty list.
    if (auto xml = juce::XmlDocument::parse (juce::File (VANTOREL_FACTORY_PRESETS)))
        for (auto* preset : xml->getChildWithTagNameIterator ("Preset"))
        {
            presets.push_back ({ preset->getStringAttribute ("name"), {} });
            for (auto* param : preset->getChildWithTagNameIterator ("PARAM"))
            {
                auto value = param->getStringAttribute ("value");
                // For these ids the value is reduced to an integer text, so "2.0" becomes "2".
                if (juce::StringArray { "DETMODE", "CLIPMODE", "AUTOGAIN", "BYPASS" }.contains (param->getStringAttribute ("id")))
                    value = juce::String (value.getIntValue());
                presets.back().second.push_back ({ param->getStringAttribute ("id"), value });
            }
        }
    return presets;
}
