#pragma once

#include "HelpText.h"
#include "Layout.h"
#include "ParameterSlider.h"
#include "visuals/VantorelLookAndFeel.h"

// A rotary control with its title above it and a value box below, attached to one parameter.
// Slider and title are children of the section that owns the knob, placed in its coordinates.
class Knob
{
public:
    struct Settings
    {
        const char* parameterId;
        const char* id;   // component IDs id + "Slider" and id + "Title"
        ControlRole role; // the downward and upward stages' knobs take their colours
        const char* title;
        int textBoxWidth;
        Layout::Box knob, titleArea;
        const char* help;
    };

    Knob (juce::Component& section, juce::AudioProcessorValueTreeState& tree, const Settings& settings, const VantorelLookAndFeel& lf);

    void place (Layout::Box section);
    void applyThemeColours();
    HelpTexts help() { return { { &control.slider, settings.help } }; }

private:
    const Settings settings;
    const VantorelLookAndFeel& lf;
    ParameterSlider control;
    juce::Label title;
};
