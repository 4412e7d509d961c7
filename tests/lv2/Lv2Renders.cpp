/*
 * Renders the same audio through the LV2 and through a bundle hosted by JUCE, with identical
 * settings, so that tests can compare them sample by sample. If a plug-in cannot be made ready,
 * the failure is recorded and the input comes back unprocessed.
 */
#include "Lv2Renders.h"
#include "Lv2TestHost.h"

#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Lv2Test
{
namespace
{
constexpr int blockSize = 512;

juce::String exactText (float value)
{
    char text[32];
    // Nine significant digits are enough to round-trip any float, so the hosted plug-in parses
    // exactly the value that the LV2 port receives.
    std::snprintf (text, sizeof (text), "%.9g", static_cast<double> (value));
    return text;
}
} // namespace

juce::AudioBuffer<float> renderLv2 (double rate, juce::AudioBuffer<float> audio, const std::vector<Setting>& settings,
                                    const juce::AudioBuffer<float>* key)
{
    Instance plugin (rate, Features::all);
    EXPECT_TRUE (plugin.ok());
    // audio is a by-value copy, so this returns the caller's input untouched.
    if (! plugin.ok())
        return audio;
    for (const auto& setting : settings)
        plugin.set (setting.spec->id, setting.value);
    plugin.process (audio, blockSize, key);
    return audio;
}

juce::AudioBuffer<float> renderHosted (const juce::File& bundle, double rate, juce::AudioBuffer<float> audio,
                                       const std::vector<Setting>& settings, const juce::AudioBuffer<float>* key)
{
    juce::String error;
    auto plugin = PluginHost::load (bundle, rate, blockSize, error);
    const int keyChannels = key != nullptr ? key->getNumChannels() : 0;
    if (plugin == nullptr || ! PluginHost::prepare (*plugin, rate, blockSize, audio.getNumChannels(), keyChannels))
    {
        ADD_FAILURE() << bundle.getFileName() << ": " << error;
        return audio;
    }
    for (const auto& setting : settings)
    {
        const auto& spec = *setting.spec;
        auto* parameter = PluginHost::findParameter (*plugin, spec.id);
        // Choices and switches are sent as their integer index in text form, for example "2",
        // rather than as a decimal value.
        const auto text = spec.kind == Parameters::Kind::number ? exactText (setting.value) : juce::String (juce::roundToInt (setting.value));
        EXPECT_TRUE (parameter != nullptr && PluginHost::setParameterFromText (*parameter, text)) << spec.id << " " << text;
    }
    // The host's buffer: the main channels, then the key's.
    const int mainChannels = audio.getNumChannels();
    // The key channels are appended after the main ones in a single buffer, because processBlock
    // takes all input buses in one buffer.
    juce::AudioBuffer<float> buffer (mainChannels + keyChannels, audio.getNumSamples());
    for (int ch = 0; ch < mainChannels; ++ch)
        buffer.copyFrom (ch, 0, audio, ch, 0, audio.getNumSamples());
    for (int ch = 0; ch < keyChannels; ++ch)
        buffer.copyFrom (mainChannels + ch, 0, *key, ch, 0, audio.getNumSamples());
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // Each view is a non-owning window onto the buffer starting at start, and the last one is
        // shorter. For example, 48000 samples give 93 blocks of 512 followed by one of 384.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                       juce::jmin (blockSize, buffer.getNumSamples() - start));
        plugin->processBlock (view, midi);
    }
    // Only the main channels are copied back; whatever the plug-in left in the key channels is
    // dropped.
    for (int ch = 0; ch < mainChannels; ++ch)
        audio.copyFrom (ch, 0, buffer, ch, 0, audio.getNumSamples());
    return audio;
}
} // namespace Lv2Test
