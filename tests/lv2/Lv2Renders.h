#pragma once

#include "parameters/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

// The same audio through the LV2 (the lilv test host) and through the VST3 (loaded from disk by
// JUCE's hosting), with the same parameter values and the same key, for comparing the two.
namespace Lv2Test
{
struct Setting
{
    const Parameters::Spec* spec;
    float value; // in the parameter's own unit; a choice by its index
};

// In 512-sample blocks. The key, if any, goes to the key ports; without one they stay unconnected.
juce::AudioBuffer<float> renderLv2 (double rate, juce::AudioBuffer<float> audio, const std::vector<Setting>& settings,
                                    const juce::AudioBuffer<float>* key = nullptr);

// Through JUCE's hosting of the bundle (a .vst3 or a .lv2) in 512-sample blocks, each parameter
// set from its text as a host's generic editor sets it. The key, if any, goes to the plug-in's
// second input bus; without one that bus is off.
juce::AudioBuffer<float> renderHosted (const juce::File& bundle, double rate, juce::AudioBuffer<float> audio,
                                       const std::vector<Setting>& settings, const juce::AudioBuffer<float>* key = nullptr);

inline juce::AudioBuffer<float> renderVst3 (double rate, juce::AudioBuffer<float> audio, const std::vector<Setting>& settings,
                                            const juce::AudioBuffer<float>* key = nullptr)
{
    return renderHosted (juce::File (VANTOREL_VST3_PATH), rate, std::move (audio), settings, key);
}
} // namespace Lv2Test
