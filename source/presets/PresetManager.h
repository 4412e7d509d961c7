#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VantorelAudioProcessor;

// The preset bar. It takes its place in the editor now; the preset list, loading, saving and
// deleting arrive with the preset library.
class PresetManager : public juce::Component
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& tree, VantorelAudioProcessor& processor, const juce::String& name)
        : apvts (tree), owner (processor)
    {
        setName (name);
    }

    void refreshPresetList() {}

    juce::ComboBox presetList;

private:
    juce::AudioProcessorValueTreeState& apvts;
    VantorelAudioProcessor& owner;
};
