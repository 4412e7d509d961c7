#pragma once

#include "Bar.h"
#include "Knob.h"
#include "MeterPair.h"
#include "engine/MeterFeed.h"

// The input column at the left edge: the INPUT knob, the input meters with their held peak, and
// the MIX bar.
class InputColumn : public juce::Component
{
public:
    InputColumn (juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf);

    void resized() override;
    void applyThemeColours();
    // The meters from one refresh, and the mix value.
    void showLevels (const MeterFeed::Reading& reading);
    HelpTexts help();

private:
    Knob input;
    MeterPair meters;
    Bar mix;
};
