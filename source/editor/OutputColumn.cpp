/*
 * Builds the output column: the makeup knob, the output meter pair, the AUTO toggle tied to the
 * autoGain parameter with a label for the correction below it, and the floor bar. The knob and the
 * bar are given this column and placed by their own place calls. The other children are set with
 * Layout::within against the column's box. showLevels is called each refresh with the meter
 * reading and the auto gain. updateAutoButton re-reads AUTO from its parameter.
 */
#include "OutputColumn.h"
#include "CurrentValue.h"
#include "parameters/ParameterTable.h"

namespace
{
const Knob::Settings makeupKnob { ParamIDs::makeup, "makeup", ControlRole::plain, "MAKEUP", 75, Layout::makeupKnob, Layout::makeupTitle,
                                  "Adjusts the level after processing" };

const MeterPair::Settings outputMeters { "output", "OUT", Layout::outputMeters, Layout::outCaption, Layout::outputMeterL,
                                     Layout::outputMeterR, Layout::outputPeak, "Shows output level after processing (left channel)",
                                     "Shows output level after processing (right channel)" };
const Bar::Settings floorBar { ParamIDs::upwardFloor, "floor", Layout::floorBar, Layout::floorValue,
                               "Sets the level below which nothing is lifted, so noise, dither and fade-out tails stay down",
                               "Shows the floor: quieter passages are not lifted" };
} // namespace

// tree and lf are declared before the knob, meters and bar, so both are bound before those members
// receive them.
OutputColumn::OutputColumn (juce::AudioProcessorValueTreeState& t, const VantorelLookAndFeel& palette)
    : tree (t),
      lf (palette),
      makeup (*this, tree, makeupKnob, lf),
      meters (outputMeters, lf),
      floor (*this, tree, floorBar, lf)
{
    setComponentID ("outputColumn");
    // The column takes no clicks of its own, so only its controls react to the mouse.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (meters);

    autoButton.setButtonText ("AUTO");
    autoButton.setClickingTogglesState (true);
    setRole (autoButton, ControlRole::autoGain);
    autoButton.setComponentID ("autoButton");
    addAndMakeVisible (autoButton);

    // Added after the button, over its lower edge.
    autoGainValueLabel.setJustificationType (juce::Justification::centred);
    autoGainValueLabel.setComponentID ("autoGainValueLabel");
    addAndMakeVisible (autoGainValueLabel);

    // The attachment is the last member, so it is destroyed first, while the button it listens to
    // still exists.
    autoGainAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, ParamIDs::autoGain, autoButton);
    applyThemeColours();
    // The toggle is set without notification, so reading the parameter triggers no click.
    updateAutoButton();
}

void OutputColumn::resized()
{
    makeup.place (Layout::outputColumn);
    meters.setBounds (Layout::within (Layout::outputColumn, Layout::outputMeters));
    autoButton.setBounds (Layout::within (Layout::outputColumn, Layout::autoButton));
    autoGainValueLabel.setBounds (Layout::within (Layout::outputColumn, Layout::autoGainValue));
    floor.place (Layout::outputColumn);
}

void OutputColumn::applyThemeColours()
{
    makeup.applyThemeColours();
    meters.applyThemeColours();
    autoGainValueLabel.setColour (juce::Label::textColourId, lf.palette().text);
    floor.applyThemeColours();
}

void OutputColumn::showLevels (const MeterFeed::Reading& reading, float autoGainDb)
{
    meters.show (reading.outputRms, reading.outputPeak);
    // Two decimals with an explicit plus for zero and gains: 1.5 shows "+1.50 dB", -0.25 shows
    // "-0.25 dB".
    autoGainValueLabel.setText ((autoGainDb >= 0.0f ? "+" : "") + juce::String (autoGainDb, 2) + " dB", juce::dontSendNotification);
    // The floor bar's value text is refreshed with every reading.
    floor.showValue();
}

void OutputColumn::updateAutoButton()
{
    // A parameter value above 0.5 counts as on.
    autoButton.setToggleState (currentValue (tree, ParamIDs::autoGain) > 0.5f, juce::dontSendNotification);
}

HelpTexts OutputColumn::help()
{
    // Gathers the help of the knob, meters and floor with the two AUTO entries.
    return joined ({ makeup.help(), meters.help(), floor.help(),
                     { { &autoButton, "Automatically compensates for overall loudness changes over time" },
                       { &autoGainValueLabel, "Shows current auto makeup gain applied to the output" } } });
}
