/*
 * Builds the title strip's MODE, CLIP and OS choices, the GR, GI and LU readouts, and a BYPASS
 * toggle bound to the bypass parameter. showReadings is fed each refresh with a meter reading and
 * a loudness value. GR and GI pass through amount holds before they are formatted.
 */
#include "TitleStrip.h"
#include "ControlStyle.h"
#include "CurrentValue.h"
#include "Layout.h"
#include "Readouts.h"
#include "parameters/ParameterTable.h"

//==============================================================================
TitleStrip::TitleStrip (juce::AudioProcessorValueTreeState& t, const VantorelLookAndFeel& palette)
    : tree (t),
      lf (palette),
      mode (*this, t, "mode", "MODE:", *Parameters::find (ParamIDs::detectorMode)),
      clip (*this, t, "clip", "CLIP:", *Parameters::find (ParamIDs::clipMode)),
      oversampling (*this, t, "os", "OS:", *Parameters::find (ParamIDs::oversampling))
{
    setComponentID ("titleStrip");
    // Only the children take clicks; the strip itself lets them through.
    setInterceptsMouseClicks (false, true);

    // The three readouts share the same ID and font setup. Only LU gets its caption here; GR and
    // GI receive their text from showReadings.
    for (auto [readout, id] : { std::pair { &grLabel, "grLabel" }, { &giLabel, "giLabel" }, { &luLabel, "luLabel" } })
    {
        readout->setComponentID (id);
        readout->setFont (plainFont (16.0f));
        addAndMakeVisible (*readout);
    }
    luLabel.setText ("LU:", juce::dontSendNotification);
    luLabel.setJustificationType (juce::Justification::centredLeft);

    bypassButton.setButtonText ("BYPASS");
    bypassButton.setClickingTogglesState (true);
    setRole (bypassButton, ControlRole::bypass);
    bypassButton.setComponentID ("bypassButton");
    addAndMakeVisible (bypassButton);
    // The attachment keeps the toggle and the bypass parameter in step in both directions.
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, ParamIDs::bypass, bypassButton);

    applyThemeColours();
    for (auto* choice : { &mode, &clip, &oversampling })
        choice->update();
}

void TitleStrip::resized()
{
    constexpr auto area = Layout::titleStripControls;
    mode.caption.setBounds (Layout::within (area, Layout::modeLabel));
    mode.button.setBounds (Layout::within (area, Layout::modeButton));
    clip.caption.setBounds (Layout::within (area, Layout::clipLabel));
    clip.button.setBounds (Layout::within (area, Layout::clipButton));
    oversampling.caption.setBounds (Layout::within (area, Layout::osLabel));
    oversampling.button.setBounds (Layout::within (area, Layout::osButton));
    grLabel.setBounds (Layout::within (area, Layout::grLabel));
    luLabel.setBounds (Layout::within (area, Layout::luLabel));
    giLabel.setBounds (Layout::within (area, Layout::giLabel));
    bypassButton.setBounds (Layout::within (area, Layout::bypassButton));
}

void TitleStrip::applyThemeColours()
{
    for (auto* choice : { &mode, &clip, &oversampling })
        choice->caption.setColour (juce::Label::textColourId, lf.palette().secondaryText);
    // This is only LU's starting colour. showReadings recolours it on every reading, and
    // formatReadout colours GR and GI.
    luLabel.setColour (juce::Label::textColourId, lf.palette().text);
}

void TitleStrip::showReadings (const MeterFeed::Reading& reading, float loudness)
{
    // The reduction gain becomes a positive dB amount. For example, a gain of 0.5 is about -6.02
    // dB, so GR shows 6.02 in the caution colour (over 6 dB). A gain of 0 is floored at 72.
    updateAmountHold (-gainToDb (reading.gainReduction, -72.0f), grHold, grHoldCount);
    // The increase gain is already above 1, so its dB value is positive as it stands. For example,
    // a gain of 2 shows GI as 6.02.
    updateAmountHold (gainToDb (reading.gainIncrease, -72.0f), giHold, giHoldCount);
    formatReadout (grLabel, grHold, ReadoutMode::amount, "GR: ", lf);
    formatReadout (giLabel, giHold, ReadoutMode::amount, "GI: ", lf);

    luLabel.setText ("LU: " + juce::String (loudness, 1), juce::dontSendNotification);
    // Loudness above -11 uses the warning colour and above -14 the caution colour. For example,
    // -12.5 shows "LU: -12.5" in caution, while exactly -11 also stays in caution.
    luLabel.setColour (juce::Label::textColourId, loudness > -11.0f ? lf.palette().warning : loudness > -14.0f ? lf.palette().caution : lf.palette().secondaryText);
}

HelpTexts TitleStrip::help()
{
    // Each caption and its button share one text, so hovering either shows the same help.
    return {
        { &mode.caption, "Detection mode used for the processing" },
        { &mode.button, "Detection mode used for the processing" },
        { &clip.caption, "Output clipping mode" },
        { &clip.button, "Output clipping mode" },
        { &oversampling.caption, "Internal oversamplig anti-aliasing (increases CPU usage!)" },
        { &oversampling.button, "Internal oversamplig anti-aliasing (increases CPU usage!)" },
        { &bypassButton, "Bypasses all processing" },
        { &grLabel, "Shows amount of Gain Reduction applied by downward compression" },
        { &giLabel, "Shows amount of Gain Increase applied by upward compression" },
        { &luLabel, "Shows short-term LUFS of the processed audio" },
    };
}
