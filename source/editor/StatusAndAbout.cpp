// The status bar's help texts and the About hot spot at the right end of the title strip.

#include "Dialogs.h"
#include "VantorelEditorComponent.h"

void VantorelEditorComponent::createStatusBar()
{
    // The bar uses the accent colour at alpha 0xd9 over a fully transparent background, and starts
    // out showing the prompt.
    statusBar.setFont (lookAndFeel->uiFont (14.0f));
    statusBar.setName ("StatusBar");
    statusBar.setJustificationType (juce::Justification::centred);
    statusBar.setColour (juce::Label::textColourId, lookAndFeel->accent.withAlpha ((juce::uint8) 0xd9));
    statusBar.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    statusBar.setText (defaultPrompt, juce::dontSendNotification);
    addAndMakeVisible (statusBar);
}

void VantorelEditorComponent::setStatusText (juce::Component& component, const juce::String& text)
{
    // The editor listens to this component only, not to its children. mouseEnter later reads the
    // text back from the "statusText" property.
    component.addMouseListener (this, false);
    component.getProperties().set ("statusText", text);
}

void VantorelEditorComponent::setupStatusTexts()
{
    const std::pair<juce::Component*, const char*> texts[] = {
        { &inputSlider, "Adjusts the level before processing" },
        { &makeupSlider, "Adjusts the level after processing" },
        { &inputMeterL, "Shows input level before processing (left channel)" },
        { &inputMeterR, "Shows input level before processing (right channel)" },
        { &outputMeterL, "Shows output level after processing (left channel)" },
        { &outputMeterR, "Shows output level after processing (right channel)" },
        { &targetSlider, "Sets the desired target level for compression" },
        { &rangeSlider, "Sets the dynamic range between the thresholds" },
        { &attackSlider, "Time to engage downward compression above the upper threshold" },
        { &releaseSlider, "Time to engage upward compression below the lower threshold" },
        { &downRatioSlider, "Amount of downward compression applied above the target level" },
        { &downKneeSlider, "Controls how smoothly compression starts around the upper threshold" },
        { &upwRatioSlider, "Amount of upward compression applied below the lower threshold" },
        { &upwKneeSlider, "Controls how smoothly compression starts around the lower threshold" },
        { &modeLabel, "Detection mode used for the processing" },
        { &modeButton, "Detection mode used for the processing" },
        { &clipLabel, "Output clipping mode" },
        { &clipButton, "Output clipping mode" },
        { &osLabel, "Internal oversamplig anti-aliasing (increases CPU usage!)" },
        { &osButton, "Internal oversamplig anti-aliasing (increases CPU usage!)" },
        { &bypassButton, "Bypasses all processing" },
        { &autoButton, "Automatically compensates for overall loudness changes over time" },
        { &autoGainValueLabel, "Shows current auto makeup gain applied to the output" },
        { &mixSlider, "Adjusts the balance between original and processed signal" },
        { &mixValueLabel, "Shows the amount of processed signal in the output mix" },
        { &lookaheadSlider, "Sets a time delay on the main input to allow lookahead processing" },
        { &lookaheadValueLabel, "Shows the current lookahead time in milliseconds" },
        { &lfBiasSlider, "Adjusts how much the low frequency content influences the detector" },
        { &lfBiasValueLabel, "Shows the high pass filter cutoff frequency for the detector" },
        { &grLabel, "Shows amount of Gain Reduction applied by downward compression" },
        { &giLabel, "Shows amount of Gain Increase applied by upward compression" },
        { &luLabel, "Shows short-term LUFS of the processed audio" },
        { &statusBar, "Status bar that shows information about controls" },
        { &waveformDisplay, "Visual representation of the audio waveform and thresholds" },
        { &themeButton, "Switch between light or dark theme" },
        { &presetManager.presetBox, "Select a preset from the list" },
        { &presetManager.nextButton, "Load next preset" },
        { &presetManager.previousButton, "Load previous preset" },
        { &presetManager.saveButton, "Save current settings as a new preset" },
        { &presetManager.deleteButton, "Delete the selected user preset" },
    };
    // Registers every entry in the table. Captions and buttons that share a setting also share one
    // text.
    for (auto [component, text] : texts)
        setStatusText (*component, text);
}

void VantorelEditorComponent::mouseEnter (const juce::MouseEvent& event)
{
    if (event.eventComponent == nullptr)
        return;
    // A component without the property yields an empty string. In that case the bar keeps whatever
    // it showed before.
    const auto text = event.eventComponent->getProperties()["statusText"].toString();
    if (text.isNotEmpty())
        statusBar.setText (text, juce::dontSendNotification);
    // Repaints the entered control so that any hover look it has is redrawn.
    event.eventComponent->repaint();
}

void VantorelEditorComponent::mouseExit (const juce::MouseEvent& event)
{
    // The prompt returns on every exit. When the mouse moves straight onto another described
    // control, that control's enter sets its own text again.
    statusBar.setText (defaultPrompt, juce::dontSendNotification);
    if (event.eventComponent != nullptr)
        event.eventComponent->repaint();
}

// The editor also hears the mouse events of every control with a help text; those belong to the
// control, so only a press on the editor itself (through the background picture) counts here.
bool VantorelEditorComponent::isOverMakersMark (const juce::MouseEvent& event) const
{
    // The editor also hears its controls' events. Only events whose component is the editor itself
    // count here, so the position is in the editor's own coordinates, the same space as aboutArea.
    return event.eventComponent == this && aboutArea.contains (event.getPosition());
}

void VantorelEditorComponent::mouseMove (const juce::MouseEvent& event)
{
    // A pointing hand shows only over the About area; everywhere else the normal cursor returns.
    setMouseCursor (isOverMakersMark (event) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void VantorelEditorComponent::mouseDown (const juce::MouseEvent& event)
{
    // A press inside the About area opens the About box, using the editor's look and feel, with
    // the editor passed as its component.
    if (isOverMakersMark (event))
        Dialogs::showAboutBox ("Vantorel", "1.1.0", makersWebAddress, lookAndFeel.get(), this);
}
