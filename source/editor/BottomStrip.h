#pragma once

#include "Bar.h"

// The LOOKAHEAD and LF BIAS bars with their values, either side of the status bar.
class BottomStrip : public juce::Component
{
public:
    BottomStrip (juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf);

    void resized() override;
    void applyThemeColours();
    void showValues();
    HelpTexts help() { return joined ({ lookahead.help(), lfBias.help() }); }

private:
    Bar lookahead, lfBias;
};
