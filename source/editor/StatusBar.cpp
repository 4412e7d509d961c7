/*
 * A label that shows the help text of the control under the mouse. describe stores a control's
 * text as its "statusText" property and makes the bar one of its mouse listeners. mouseEnter reads
 * that property, and mouseExit puts the prompt back.
 */
#include "StatusBar.h"

StatusBar::StatusBar (const VantorelLookAndFeel& palette) : lf (palette)
{
    setFont (lf.uiFont (14.0f));
    setRole (*this, ControlRole::valueBox);
    setComponentID ("statusBar");
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    applyThemeColours();
    setText (defaultPrompt, juce::dontSendNotification);
    // The bar describes itself, so hovering over it shows its own text.
    describe (*this, "Status bar that shows information about controls");
}

// The accent colour at alpha 0xd9, reapplied whenever the theme changes.
void StatusBar::applyThemeColours() { setColour (juce::Label::textColourId, lf.palette().accent.withAlpha ((juce::uint8) 0xd9)); }

void StatusBar::describe (juce::Component& component, const juce::String& text)
{
    // listenTo skips the bar itself, so the bar never registers as its own listener.
    listenTo (component);
    component.getProperties().set ("statusText", text);
}

void StatusBar::listenTo (juce::Component& component)
{
    // The bar hears its own events anyway.
    if (&component != this)
        component.addMouseListener (this, false);
}

void StatusBar::mouseEnter (const juce::MouseEvent& event)
{
    if (event.eventComponent == nullptr)
        return;
    const auto text = event.eventComponent->getProperties()["statusText"].toString();
    if (text.isNotEmpty())
        setText (text, juce::dontSendNotification);
    event.eventComponent->repaint();
}

void StatusBar::mouseExit (const juce::MouseEvent& event)
{
    setText (defaultPrompt, juce::dontSendNotification);
    if (event.eventComponent != nullptr)
        event.eventComponent->repaint();
}
