#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A parameter's current real value as the controls show it (0 for an unknown ID).
inline float currentValue (const juce::AudioProcessorValueTreeState& tree, const char* id)
{
    if (auto* value = tree.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}
