/*
 * Builds the routing row under the graph and keeps it in step with the processor. The constructor
 * styles each part, then calls applyThemeColours, updateChoices and showMonitor, in that order, so
 * the lamp and the MONITOR button start from real values. The periodic showState call refreshes
 * the two bars every tick. It redraws the lamp and the monitor only when they differ from the
 * cached lampLit and shownMonitor. MONITOR is read from and written to the processor directly,
 * with no attachment. help gathers this strip's texts together with those of both bars.
 */
#include "RoutingStrip.h"
#include "ControlStyle.h"
#include "Layout.h"
#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"

namespace
{
// Shared by the three Choice captions and the MONITOR caption's font, so all four captions match
// in size.
constexpr float captionHeight = 16.0f;

// Each bar's settings give its parameter, component ID, bar and value rectangles, and two help
// texts. Only the link bar passes one more text, "LINK".
const Bar::Settings keyGainBar { ParamIDs::keyGain, "keyGain", Layout::keyGainBar, Layout::keyGainValue,
                                 "Sets the external key's level before the detector hears it",
                                 "Shows the gain on the external key" };
const Bar::Settings linkBar { ParamIDs::link, "link", Layout::linkBar, Layout::linkValue,
                              "Sets how far the two channels share one gain: 100% moves both alike, 0% lets each follow its own level",
                              "Shows how closely the two channels' gains are linked", "LINK" };
} // namespace

// Members are built in declaration order. This means lf is already bound when keyGain and link
// receive it.
RoutingStrip::RoutingStrip (VantorelAudioProcessor& p, juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& palette)
    : processor (p),
      lf (palette),
      key (*this, tree, "key", "KEY:", *Parameters::find (ParamIDs::keySource), captionHeight),
      stereo (*this, tree, "stereo", "STEREO:", *Parameters::find (ParamIDs::stereoMode), captionHeight),
      detection (*this, tree, "det", "DET:", *Parameters::find (ParamIDs::linkedDetection), captionHeight),
      keyGain (*this, tree, keyGainBar, lf),
      link (*this, tree, linkBar, lf)
{
    setComponentID ("routingStrip");
    // The strip itself takes no clicks, but its children do. A click on an empty part of the row
    // therefore goes to whatever lies beneath it.
    setInterceptsMouseClicks (false, true);

    // The lamp is always visible; showLamp only changes its text colour between lit and dimmed.
    noKeyLamp.setText ("NO KEY", juce::dontSendNotification);
    noKeyLamp.setFont (plainFont (13.0f));
    noKeyLamp.setJustificationType (juce::Justification::centred);
    noKeyLamp.setComponentID ("noKeyLamp");
    addAndMakeVisible (noKeyLamp);

    monitorCaption.setText ("MONITOR:", juce::dontSendNotification);
    monitorCaption.setFont (plainFont (captionHeight));
    monitorCaption.setJustificationType (juce::Justification::centredLeft);
    monitorCaption.setComponentID ("monitorLabel");
    addAndMakeVisible (monitorCaption);

    // Lit like BYPASS while something other than the output is heard.
    monitorButton.setClickingTogglesState (false);
    setRole (monitorButton, ControlRole::bypass);
    monitorButton.setComponentID ("monitorButton");
    // Clicking does not toggle the button. Its lit state is set only by showMonitor, from the
    // processor's value.
    monitorButton.onClick = [this] { stepMonitor(); };
    addAndMakeVisible (monitorButton);

    // The tag is not added as a child here. It ignores the mouse so that it does not block the
    // graph it sits over.
    monitorTag.setFont (plainFont (14.0f));
    monitorTag.setJustificationType (juce::Justification::centred);
    monitorTag.setComponentID ("monitorTag");
    monitorTag.setInterceptsMouseClicks (false, false);

    // lampLit starts false, so the lamp starts dimmed. shownMonitor starts at -1, so showMonitor
    // always reads the processor once.
    applyThemeColours();
    updateChoices();
    showMonitor();
}

void RoutingStrip::resized()
{
    constexpr auto area = Layout::routingRow;
    // Each entry pairs a Choice with its caption and button rectangles, both taken relative to the
    // routing row.
    for (auto [choice, label, button] : { std::tuple { &key, Layout::keyLabel, Layout::keyButton },
                                          { &stereo, Layout::stereoLabel, Layout::stereoButton },
                                          { &detection, Layout::detLabel, Layout::detButton } })
    {
        choice->caption.setBounds (Layout::within (area, label));
        choice->button.setBounds (Layout::within (area, button));
    }
    keyGain.place (area);
    link.place (area);
    noKeyLamp.setBounds (Layout::within (area, Layout::noKeyLamp));
    monitorCaption.setBounds (Layout::within (area, Layout::monitorLabel));
    monitorButton.setBounds (Layout::within (area, Layout::monitorButton));
}

void RoutingStrip::applyThemeColours()
{
    const auto& palette = lf.palette();
    for (auto* caption : { &key.caption, &stereo.caption, &detection.caption, &monitorCaption })
        caption->setColour (juce::Label::textColourId, palette.secondaryText);
    keyGain.applyThemeColours();
    link.applyThemeColours();
    monitorTag.setColour (juce::Label::backgroundColourId, palette.warning);
    monitorTag.setColour (juce::Label::textColourId, palette.litSwitchText);
    // The lamp's colour depends on both its state and the palette, so it is reapplied whenever the
    // theme changes.
    showLamp (lampLit);
}

void RoutingStrip::updateChoices()
{
    for (auto* choice : { &key, &stereo, &detection })
        choice->update();
}

void RoutingStrip::showState (bool keyMissing)
{
    keyGain.showValue();
    link.showValue();
    // Each comparison against the cached state skips setting text and colours on ticks where
    // nothing changed.
    if (keyMissing != lampLit)
        showLamp (keyMissing);
    if (processor.getMonitor() != shownMonitor)
        showMonitor();
}

void RoutingStrip::showLamp (bool lit)
{
    lampLit = lit;
    const auto& palette = lf.palette();
    // A dimmed lamp uses the secondary text colour at 30% opacity.
    noKeyLamp.setColour (juce::Label::textColourId, lit ? palette.warning : palette.secondaryText.withAlpha (0.3f));
}

void RoutingStrip::stepMonitor()
{
    // The value wraps around through all three names. For example, DELTA (2) steps to (2 + 1) % 3
    // = 0, which is OFF.
    processor.setMonitor ((processor.getMonitor() + 1) % (int) std::size (monitorButtons));
    // The button updates at once, without waiting for the next showState.
    showMonitor();
}

void RoutingStrip::showMonitor()
{
    shownMonitor = processor.getMonitor();
    // The clamp only chooses a name to show. A value of 5 would display "DELTA", while the toggle
    // and the tag still use the raw value.
    const auto choice = (size_t) juce::jlimit (0, (int) std::size (monitorButtons) - 1, shownMonitor);
    monitorButton.setButtonText (monitorButtons[choice]);
    monitorButton.setToggleState (shownMonitor != 0, juce::dontSendNotification);
    monitorTag.setText (juce::String ("MONITOR: ") + monitorButtons[choice], juce::dontSendNotification);
    monitorTag.setVisible (shownMonitor != 0);
}

HelpTexts RoutingStrip::help()
{
    constexpr const char* keyHelp = "Chooses what the detector listens to: the audio itself or the host's sidechain input";
    constexpr const char* stereoHelp = "Processes left and right, or mid and side (the gain is then set for mid and side)";
    constexpr const char* detectionHelp = "Sets how the linked detector hears both channels: the louder one, their mean, or their sum";
    constexpr const char* monitorHelp = "Listens to the output, to the key as the detector hears it, or to what the processing removes";
    // Each caption and its button share one text, so hovering either shows the same help.
    return joined ({ { { &key.caption, keyHelp }, { &key.button, keyHelp },
                       { &noKeyLamp, "Lit while the external key is chosen and the host sends none: the audio itself is heard" },
                       { &stereo.caption, stereoHelp }, { &stereo.button, stereoHelp },
                       { &detection.caption, detectionHelp }, { &detection.button, detectionHelp },
                       { &monitorCaption, monitorHelp }, { &monitorButton, monitorHelp } },
                     keyGain.help(), link.help() });
}
