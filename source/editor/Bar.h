#pragma once

#include "HelpText.h"
#include "Layout.h"
#include "ParameterSlider.h"
#include "visuals/VantorelLookAndFeel.h"

// A horizontal bar (a linear slider that shows the parameter's name inside) with a value label
// beside it, attached to one parameter. Both are children of the section that owns the bar.
class Bar
{
public:
    struct Settings
    {
        const char* parameterId;
        const char* id; // component IDs id + "Slider" and id + "ValueLabel"
        Layout::Box bar, valueArea;
        const char* help;
        const char* valueHelp;
        // Written inside the bar instead of the parameter's name, where that is too long for it.
        const char* title = nullptr;
    };

    Bar (juce::Component& section, juce::AudioProcessorValueTreeState& tree, const Settings& settings, const VantorelLookAndFeel& lf);

    void place (Layout::Box section);
    void applyThemeColours();
    // Writes the parameter's current value into the label (the timer's job).
    void showValue();
    HelpTexts help() { return { { &control.slider, settings.help }, { &valueLabel, settings.valueHelp } }; }

private:
    const Settings settings;
    const VantorelLookAndFeel& lf;
    ParameterSlider control;
    juce::Label valueLabel;
};
