#pragma once

#include "Choice.h"
#include "HelpText.h"
#include "engine/MeterFeed.h"
#include "parameters/ParameterTable.h"
#include "visuals/VantorelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The controls of the title strip: the detector mode, clipping and oversampling choices, each a
// caption with a button that steps through the choices; the gain reduction, loudness and gain
// increase readouts; and BYPASS.
class TitleStrip : public juce::Component
{
public:
    TitleStrip (juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf);

    void resized() override;
    void applyThemeColours();
    // The readouts from one refresh: the gathered gains and the short-term loudness (LUFS).
    void showReadings (const MeterFeed::Reading& reading, float loudness);
    // The choice buttons' texts from their parameters.
    void updateModeButton() { mode.update(); }
    void updateClipButton() { clip.update(); }
    void updateOversamplingButton() { oversampling.update(); }
    HelpTexts help();

private:
    juce::AudioProcessorValueTreeState& tree;
    const VantorelLookAndFeel& lf;
    juce::Label grLabel, giLabel, luLabel;
    Choice mode, clip, oversampling;
    juce::TextButton bypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    float grHold = 0.0f, giHold = 0.0f;
    int grHoldCount = 0, giHoldCount = 0;
};
