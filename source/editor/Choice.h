#pragma once

#include "parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A caption and a button that steps a choice parameter to its next choice and shows the current
// one by its button name in the parameter table. Both are children of the section that owns it.
struct Choice
{
    Choice (juce::Component& section, juce::AudioProcessorValueTreeState& tree, const char* id, const char* captionText,
            const Parameters::Spec& parameter, float captionHeight = 18.0f);
    void step();
    // The button's text from the parameter.
    void update();

    juce::AudioProcessorValueTreeState& tree;
    const char* parameterId;
    juce::StringArray texts;
    juce::Label caption;
    juce::TextButton button;
};
