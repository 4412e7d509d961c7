/*
 * Builds one bar: a horizontal slider joined to its parameter through a ParameterSlider, plus a
 * centred value label. Both are added to the owning section, not to the bar. place sets their
 * bounds from the section box and the two boxes in the settings, and showValue rewrites the label
 * from the parameter's current text.
 */
#include "Bar.h"

// control's initialiser reads settings.parameterId, which works because settings is declared
// before control in the class and so is built first.
Bar::Bar (juce::Component& section, juce::AudioProcessorValueTreeState& tree, const Settings& s, const VantorelLookAndFeel& palette)
    : settings (s), lf (palette), control (tree, settings.parameterId)
{
    auto& slider = control.slider;
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The look-and-feel writes the name inside the bar, in capitals.
    slider.setName (settings.title != nullptr ? settings.title : control.row.name);
    slider.setComponentID (juce::String (settings.id) + "Slider");
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setComponentID (juce::String (settings.id) + "ValueLabel");
    applyThemeColours();

    section.addAndMakeVisible (slider);
    section.addAndMakeVisible (valueLabel);
}

void Bar::place (Layout::Box section)
{
    control.slider.setBounds (Layout::within (section, settings.bar));
    valueLabel.setBounds (Layout::within (section, settings.valueArea));
}

void Bar::applyThemeColours() { valueLabel.setColour (juce::Label::textColourId, lf.palette().text); }

void Bar::showValue() { valueLabel.setText (control.currentText(), juce::dontSendNotification); }
