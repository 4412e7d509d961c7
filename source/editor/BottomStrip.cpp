/*
 * Holds the lookahead and LF bias bars as one strip component that is their parent. resized hands
 * both bars the same Layout::bottomStrip box, and each bar's own Settings boxes pick where its
 * slider and label go inside it. applyThemeColours and showValues just forward to both bars,
 * lookahead first.
 */
#include "BottomStrip.h"
#include "parameters/ParameterTable.h"

namespace
{
// Each Bar keeps its own copy of these settings; the text fields point at string literals, so the
// pointers stay valid for the program's life.
const Bar::Settings lookaheadBar { ParamIDs::lookahead, "lookahead", Layout::lookaheadBar, Layout::lookaheadValue,
                                   "Sets a time delay on the main input to allow lookahead processing",
                                   "Shows the current lookahead time in milliseconds" };

// The value sits left of its bar and under the end of the status bar, which lies in front.
const Bar::Settings lfBiasBar { ParamIDs::lfBias, "lfBias", Layout::lfBiasBar, Layout::lfBiasValue,
                                "Adjusts how much low frequencies drive the gain reduction (the upward stage always hears them)",
                                "Shows the cutoff of the high pass filter before the downward detector" };
} // namespace

BottomStrip::BottomStrip (juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf)
    : lookahead (*this, tree, lookaheadBar, lf),
      lfBias (*this, tree, lfBiasBar, lf)
{
    setComponentID ("bottomStrip");
    // Clicks on the strip's empty area pass through to what lies beneath, while its child sliders
    // and labels still receive them.
    setInterceptsMouseClicks (false, true);
}

void BottomStrip::resized()
{
    lookahead.place (Layout::bottomStrip);
    lfBias.place (Layout::bottomStrip);
}

void BottomStrip::applyThemeColours()
{
    lookahead.applyThemeColours();
    lfBias.applyThemeColours();
}

void BottomStrip::showValues()
{
    lookahead.showValue();
    lfBias.showValue();
}
