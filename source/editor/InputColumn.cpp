/*
 * Builds the left input column from three fixed settings records. The INPUT knob and MIX bar put
 * their controls straight into this component, while the meter pair is a child component of its
 * own. resized places each within the column's box, and showLevels takes one meter reading per
 * refresh and updates the shown mix value. Help lines come from all three, in that order.
 */
#include "InputColumn.h"
#include "parameters/ParameterTable.h"

namespace
{
// A value box 75 wide; knob and title boxes are placed within the input column's box.
const Knob::Settings inputKnob { ParamIDs::input, "input", ControlRole::plain, "INPUT", 75, Layout::inputKnob, Layout::inputTitle,
                                 "Adjusts the level before processing" };

// The two help lines belong to the left and the right meter.
const MeterPair::Settings inputMeters { "input", "IN", Layout::inputMeters, Layout::inCaption, Layout::inputMeterL, Layout::inputMeterR,
                                    Layout::inputPeak, "Shows input level before processing (left channel)",
                                    "Shows input level before processing (right channel)" };

const Bar::Settings mixBar { ParamIDs::mix, "mix", Layout::mixBar, Layout::mixValue,
                             "Adjusts the balance between original and processed signal",
                             "Shows the amount of processed signal in the output mix" };
} // namespace

InputColumn::InputColumn (juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf)
    : input (*this, tree, inputKnob, lf),
      meters (inputMeters, lf),
      mix (*this, tree, mixBar, lf)
{
    setComponentID ("inputColumn");
    setInterceptsMouseClicks (false, true);
    // Only the meters are added here; the knob and bar added their own parts to this column while
    // being constructed.
    addAndMakeVisible (meters);
}

void InputColumn::resized()
{
    input.place (Layout::inputColumn);
    meters.setBounds (Layout::within (Layout::inputColumn, Layout::inputMeters));
    mix.place (Layout::inputColumn);
}

void InputColumn::applyThemeColours()
{
    input.applyThemeColours();
    meters.applyThemeColours();
    mix.applyThemeColours();
}

void InputColumn::showLevels (const MeterFeed::Reading& reading)
{
    meters.show (reading.inputRms, reading.inputPeak);
    // The mix value is refreshed with every reading.
    mix.showValue();
}

HelpTexts InputColumn::help() { return joined ({ input.help(), meters.help(), mix.help() }); }
