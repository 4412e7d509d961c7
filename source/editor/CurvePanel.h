#pragma once

#include "HelpText.h"
#include "engine/MeterFeed.h"
#include "visuals/TransferCurve.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The CURVE switch at the graph's top left and the transfer curve it shows as an inset over the
// graph's oldest seconds: the static curve from the parameters (rebuilt only when one of them
// changes) and the operating point from the engine's feed. Whether it shows is the processor's
// setting, saved with the state.
class CurvePanel : public juce::Component
{
public:
    CurvePanel (juce::AudioProcessorValueTreeState& tree, std::atomic<bool>& shown);

    void resized() override;
    // The curve from the parameters as they stand.
    void updateCurve();
    // The operating point from the feed, while the curve shows.
    void showOperatingPoint (const MeterFeed& feed);
    // Whether a parameter's change moves the curve.
    static bool shapesCurve (const juce::String& parameterId);
    HelpTexts help();

    TransferCurve view;
    juce::TextButton toggle { "CURVE" };

private:
    void showOrHide();

    juce::AudioProcessorValueTreeState& tree;
    std::atomic<bool>& shown;
};
