#pragma once

#include "Bar.h"
#include "Knob.h"
#include "MeterPair.h"
#include "engine/MeterFeed.h"

#include <memory>

// The output column at the right edge: the MAKEUP knob, the output meters with their held peak,
// the AUTO gain button with the correction in force below it, and the upward stage's FLOOR.
class OutputColumn : public juce::Component
{
public:
    OutputColumn (juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf);

    void resized() override;
    void applyThemeColours();
    // The meters from one refresh, and the auto gain correction (dB).
    void showLevels (const MeterFeed::Reading& reading, float autoGainDb);
    // AUTO's state from its parameter.
    void updateAutoButton();
    HelpTexts help();

private:
    juce::AudioProcessorValueTreeState& tree;
    const VantorelLookAndFeel& lf;
    Knob makeup;
    MeterPair meters;
    juce::TextButton autoButton;
    juce::Label autoGainValueLabel;
    Bar floor;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> autoGainAttachment;
};
