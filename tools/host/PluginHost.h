#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a plug-in from disk the way a DAW does, through JUCE's own VST3 and LV2 hosting, so that
// tests and tools see exactly what a host sees: parameters, layouts, latency, state and audio.
namespace PluginHost
{
// Accepts a ".vst3" or ".lv2" bundle; of a bundle holding several plug-ins, the one called 'name'
// (for LV2 also its URI; the first when no name is given). Returns nullptr and fills 'error' on failure.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                 int blockSize, juce::String& error,
                                                 const juce::String& name = {});

// An installed LV2 plug-in by its URI (for running other plug-ins side by side with this one).
std::unique_ptr<juce::AudioPluginInstance> loadLv2Uri (const juce::String& uri, double sampleRate,
                                                       int blockSize, juce::String& error);

// The plug-in's parameter for one of its IDs, found through its position in the host's list.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id);

// Sets a parameter from a real value or a text such as "LOUD", as a host's generic editor would.
// Returns false when the text is not understood.
bool setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& text);

// Prepares with a stereo (or mono) layout at the given rate and block size; a second input bus
// (a key) gets 'keyChannels' channels, or is disabled at 0.
bool prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int numChannels = 2, int keyChannels = 0);

// The plug-in's real value of a parameter, read back through its text.
float realValue (juce::AudioProcessorParameter& parameter);
} // namespace PluginHost
