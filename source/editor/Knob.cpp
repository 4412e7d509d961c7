/*
 * Sets up one rotary control from its settings. The slider and title are configured, then added to
 * the owning section rather than to the knob, which is not a component. place positions both
 * inside the section's box, and applyThemeColours resets the colours that follow the theme.
 */
#include "Knob.h"
#include "ControlStyle.h"

Knob::Knob (juce::Component& section, juce::AudioProcessorValueTreeState& tree, const Settings& s, const VantorelLookAndFeel& palette)
    : settings (s), lf (palette), control (tree, settings.parameterId)
{
    auto& slider = control.slider;
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, settings.textBoxWidth, 20);
    control.writeTextBoxFromTable();
    slider.setColour (juce::Slider::textBoxTextColourId, lf.palette().accent);
    // The value box has no fill; its accent text colour is set once here, and applyThemeColours
    // never changes it.
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    slider.setComponentID (juce::String (settings.id) + "Slider");
    setRole (slider, settings.role);

    title.setText (settings.title, juce::dontSendNotification);
    title.setFont (plainFont (16.0f));
    title.setJustificationType (juce::Justification::centred);
    title.setComponentID (juce::String (settings.id) + "Title");
    // Applied before the parts are added, so they show in the current theme from the first paint.
    applyThemeColours();

    section.addAndMakeVisible (slider);
    section.addAndMakeVisible (title);
}

void Knob::place (Layout::Box section)
{
    control.slider.setBounds (Layout::within (section, settings.knob));
    title.setBounds (Layout::within (section, settings.titleArea));
}

void Knob::applyThemeColours()
{
    title.setColour (juce::Label::textColourId, lf.palette().secondaryText);
    // The value box outline is the text colour at alpha 0x4c, about 30 percent.
    control.slider.setColour (juce::Slider::textBoxOutlineColourId, lf.palette().text.withAlpha ((juce::uint8) 0x4c));
}
