#include "Bar.h"
#include "CurrentValue.h"

Bar::Bar (juce::Component& section, juce::AudioProcessorValueTreeState& t, const Settings& s, const VantorelLookAndFeel& palette)
    : settings (s), tree (t), lf (palette)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setName (settings.name);
    slider.setComponentID (juce::String (settings.id) + "Slider");
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setComponentID (juce::String (settings.id) + "ValueLabel");
    applyThemeColours();

    section.addAndMakeVisible (slider);
    section.addAndMakeVisible (valueLabel);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, settings.parameterId, slider);
}

void Bar::place (Layout::Box section)
{
    slider.setBounds (Layout::within (section, settings.bar));
    valueLabel.setBounds (Layout::within (section, settings.valueArea));
}

void Bar::applyThemeColours() { valueLabel.setColour (juce::Label::textColourId, lf.palette().text); }

void Bar::showValue() { valueLabel.setText (settings.valueText (currentValue (tree, settings.parameterId)), juce::dontSendNotification); }
