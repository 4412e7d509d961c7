#pragma once

#include "HelpText.h"
#include "Layout.h"
#include "visuals/VantorelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A horizontal bar (a linear slider that shows its name inside) with a value label beside it,
// attached to one parameter. Both are children of the section that owns the bar.
class Bar
{
public:
    struct Settings
    {
        const char* parameterId;
        const char* id;   // component IDs id + "Slider" and id + "ValueLabel"
        const char* name; // written inside the bar
        Layout::Box bar, valueArea;
        juce::String (*valueText) (float value);
        const char* help;
        const char* valueHelp;
    };

    Bar (juce::Component& section, juce::AudioProcessorValueTreeState& tree, const Settings& settings, const VantorelLookAndFeel& lf);

    void place (Layout::Box section);
    void applyThemeColours();
    // Writes the parameter's current value into the label (the timer's job).
    void showValue();
    HelpTexts help() { return { { &slider, settings.help }, { &valueLabel, settings.valueHelp } }; }

private:
    const Settings settings;
    juce::AudioProcessorValueTreeState& tree;
    const VantorelLookAndFeel& lf;
    juce::Slider slider;
    juce::Label valueLabel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};
