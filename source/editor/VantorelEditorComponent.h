#pragma once

#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"
#include "visuals/VUMeter.h"
#include "visuals/VantorelLookAndFeel.h"
#include "visuals/WaveformDisplay.h"

#include <atomic>
#include <memory>

// The whole interface, laid out once in a 1000 x 750 design space (the wrapper scales it):
// the level graph behind a background picture, meters, readouts, knobs, bars and buttons for
// every parameter, the preset bar and the theme switch.
class VantorelEditorComponent : public juce::Component,
                                private juce::Timer,
                                private juce::AudioProcessorValueTreeState::Listener
{
public:
    VantorelEditorComponent (VantorelAudioProcessor& p, juce::AudioProcessorValueTreeState& tree);
    ~VantorelEditorComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    static constexpr const char* defaultPrompt = "Hover any control for details";
    static constexpr const char* makersWebAddress = "https://www.halvaric.com";

    void toggleTheme();

    enum class ReadoutMode { level, amount };
    // Text and colour of a readout label (public for tests).
    void formatReadout (juce::Label& label, float value, ReadoutMode mode, const juce::String& prefix);
    // Two held peaks sharing one counter: held for 100 ticks, then falling 0.5 dB per tick.
    static void updatePeakHold (float a, float b, float& holdA, float& holdB, int& count);

    // One refresh of meters, readouts and the level graph (what the 16 ms timer does).
    void refreshFromFeed();

    juce::AudioProcessorValueTreeState& apvts;
    VantorelAudioProcessor& processor;
    std::unique_ptr<VantorelLookAndFeel> lookAndFeel;
    PresetManager presetManager;
    WaveformDisplay waveformDisplay;
    VUMeter inputMeterL, inputMeterR, outputMeterL, outputMeterR;
    juce::Label inputPeakLabel, outputPeakLabel;
    MeterFeed::Reading feedReading; // the last levels taken from the engine
    float inputPeakHoldL = -72.0f, inputPeakHoldR = -72.0f, outputPeakHoldL = -72.0f, outputPeakHoldR = -72.0f;
    int inputHoldCount = 0, outputHoldCount = 0;
    float grHold = 0.0f, giHold = 0.0f;
    int grHoldCount = 0, giHoldCount = 0;
    juce::Image backgroundImage;
    juce::ImageComponent backgroundComponent;
    juce::Label grLabel, giLabel, luLabel;

    juce::Slider inputSlider, makeupSlider, downRatioSlider, downKneeSlider, targetSlider, rangeSlider, attackSlider,
        releaseSlider, upwRatioSlider, upwKneeSlider, mixSlider, lookaheadSlider, lfBiasSlider;
    juce::Label inputTitle, makeupTitle, downRatioTitle, downKneeTitle, targetTitle, rangeTitle, attackTitle,
        releaseTitle, upwRatioTitle, upwKneeTitle;
    juce::Label inCaption, outCaption, mixValueLabel, lookaheadValueLabel, lfBiasValueLabel, autoGainValueLabel;

    juce::TextButton bypassButton, modeButton, clipButton, osButton, autoButton;
    juce::Label modeLabel, clipLabel, osLabel;
    juce::Label statusBar;
    juce::TextButton themeButton;
    juce::Rectangle<int> aboutArea;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<SliderAttachment> inputAttachment, makeupAttachment, downRatioAttachment, downKneeAttachment,
        targetAttachment, rangeAttachment, attackAttachment, releaseAttachment, upwRatioAttachment, upwKneeAttachment,
        mixAttachment, lookaheadAttachment, lfBiasAttachment;
    std::unique_ptr<ButtonAttachment> autoGainAttachment, bypassAttachment;

private:
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void loadBackground();
    void applyThemeColours();
    void createControls();
    void createAttachments();
    void setupKnob (juce::Slider&, juce::Label& title, const juce::String& titleText, const juce::String& suffix);
    void setupLinearSlider (juce::Slider&, juce::Label& valueLabel, const juce::String& name);
    void setupCaption (juce::Label&, const juce::String& text);
    void stepChoice (const char* parameterID, int numChoices);
    void createStatusBar();
    bool isOverMakersMark (const juce::MouseEvent&) const;
    void setStatusText (juce::Component&, const juce::String& text);
    void setupStatusTexts();

    void updateThresholds();
    void updateModeButton();
    void updateClipButton();
    void updateOversamplingButton();
    void updateAutoButton();

    // Parameter changes that arrive on other threads (host automation) are noted here and
    // applied by the timer on the message thread.
    enum Pending : unsigned { thresholdsChanged = 1, modeChanged = 2, clipChanged = 4, oversamplingChanged = 8, autoGainChanged = 16 };
    void applyPending (unsigned which);
    std::atomic<unsigned> pending { 0 };

    float parameterValue (const char* id) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelEditorComponent)
};
