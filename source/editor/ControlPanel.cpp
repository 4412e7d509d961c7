// The controls and readouts of the editor: creation, layout, the stepping buttons, and the
// 16 ms refresh from the engine's meter feed.

#include "VantorelEditorComponent.h"
#include "parameters/ParameterTable.h"

#include <cmath>

namespace
{
// A font of the given height with default options, used for the captions and readouts in this
// file.
juce::Font plainFont (float height) { return juce::Font (juce::FontOptions (height)); }

// Converts a linear gain to decibels, never going below floorDb. A zero or negative gain returns
// the floor directly, so log10 never sees a non-positive value. Example: 0.5 gives about -6 dB,
// while 0.00001 gives -100 dB, which a floor of -72 lifts to -72.
float toDb (float gain, float floorDb)
{
    return gain > 0.0f ? juce::jmax (floorDb, 20.0f * std::log10 (gain)) : floorDb;
}
} // namespace

// Shared styling for a rotary knob. Dragging up or down turns it. It has a 75-pixel value box
// below with one decimal and the unit suffix, accent text on a fully transparent box with a faint
// outline, and a centred title in the secondary text colour. Both slider and title become children
// of the editor.
void VantorelEditorComponent::setupKnob (juce::Slider& slider, juce::Label& title, const juce::String& titleText,
                                         const juce::String& suffix)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 75, 20);
    slider.setTextValueSuffix (suffix);
    slider.setNumDecimalPlacesToDisplay (1);
    slider.setColour (juce::Slider::textBoxTextColourId, lookAndFeel->accent);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    slider.setColour (juce::Slider::textBoxOutlineColourId, lookAndFeel->primaryText().withAlpha ((juce::uint8) 0x4c));
    addAndMakeVisible (slider);

    title.setText (titleText, juce::dontSendNotification);
    title.setFont (plainFont (16.0f));
    title.setJustificationType (juce::Justification::centred);
    title.setColour (juce::Label::textColourId, lookAndFeel->secondaryText());
    addAndMakeVisible (title);
}

// A horizontal slider with no built-in text box; its value is shown in the separate label, which
// refreshFromFeed fills on each refresh.
void VantorelEditorComponent::setupLinearSlider (juce::Slider& slider, juce::Label& valueLabel, const juce::String& name)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setName (name);
    addAndMakeVisible (slider);
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::textColourId, lookAndFeel->primaryText());
    addAndMakeVisible (valueLabel);
}

void VantorelEditorComponent::setupCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (plainFont (14.0f));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, lookAndFeel->primaryText());
    addAndMakeVisible (label);
}

// Creates and styles each control once and adds it to the editor. Colours are read from the
// look-and-feel at this moment. The setName calls after some setupKnob calls give those knobs
// names of their own, separate from their titles.
void VantorelEditorComponent::createControls()
{
    const auto& lf = *lookAndFeel;

    setupKnob (inputSlider, inputTitle, "INPUT", " dB");
    inputSlider.setName ("input");
    setupKnob (makeupSlider, makeupTitle, "MAKEUP", " dB");
    makeupSlider.setName ("output");
    setupKnob (downRatioSlider, downRatioTitle, "RATIO", ":1");
    downRatioSlider.setName ("downRatio");
    setupKnob (downKneeSlider, downKneeTitle, "KNEE", " dB");
    downKneeSlider.setName ("downKnee");
    setupKnob (targetSlider, targetTitle, "TARGET", " dB");
    setupKnob (rangeSlider, rangeTitle, "RANGE", " dB");
    setupKnob (attackSlider, attackTitle, "ATTACK", " ms");
    // Widens the 75-pixel box that setupKnob set to 85 pixels; the same is done for release below.
    attackSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 85, 20);
    setupKnob (releaseSlider, releaseTitle, "RELEASE", " ms");
    releaseSlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 85, 20);
    setupKnob (upwRatioSlider, upwRatioTitle, "RATIO", ":1");
    upwRatioSlider.setName ("upwRatio");
    setupKnob (upwKneeSlider, upwKneeTitle, "KNEE", " dB");
    upwKneeSlider.setName ("upwKnee");

    for (auto* meter : { &inputMeterL, &inputMeterR, &outputMeterL, &outputMeterR })
        addAndMakeVisible (*meter);

    setupCaption (inCaption, "IN");
    setupCaption (outCaption, "OUT");

    for (auto* peak : { &inputPeakLabel, &outputPeakLabel })
    {
        peak->setFont (plainFont (14.0f));
        peak->setJustificationType (juce::Justification::centred);
        peak->setColour (juce::Label::textColourId, lf.accent);
        addAndMakeVisible (*peak);
    }

    for (auto* readout : { &grLabel, &giLabel })
    {
        readout->setFont (plainFont (16.0f));
        addAndMakeVisible (*readout);
    }

    luLabel.setText ("LU:", juce::dontSendNotification);
    luLabel.setFont (plainFont (16.0f));
    luLabel.setJustificationType (juce::Justification::centredLeft);
    luLabel.setColour (juce::Label::textColourId, lf.primaryText());
    addAndMakeVisible (luLabel);

    // Builds a caption and a cycling button for a choice parameter. The click calls stepChoice
    // with the id and the choice count, so the count passed here sets where stepping wraps back to
    // zero. The button text given here shows until the matching update method rewrites it from the
    // parameter.
    auto stepper = [this, &lf] (juce::Label& caption, const juce::String& captionText, juce::TextButton& button,
                                const juce::String& buttonText, const char* id, int choices)
    {
        caption.setText (captionText, juce::dontSendNotification);
        caption.setFont (plainFont (18.0f));
        caption.setJustificationType (juce::Justification::centredLeft);
        caption.setColour (juce::Label::textColourId, lf.secondaryText());
        addAndMakeVisible (caption);
        button.setButtonText (buttonText);
        button.setClickingTogglesState (false);
        button.setName ("value");
        button.onClick = [this, id, choices] { stepChoice (id, choices); };
        addAndMakeVisible (button);
    };
    stepper (modeLabel, "MODE:", modeButton, "RMS", ParamIDs::detectorMode, 3);
    stepper (clipLabel, "CLIP:", clipButton, "SOFT", ParamIDs::clipMode, 3);
    stepper (osLabel, "OS:", osButton, "OFF", ParamIDs::oversampling, 4);

    // Unlike the steppers, BYPASS and AUTO toggle themselves on click, and createAttachments ties
    // that toggle state to their parameters.
    bypassButton.setButtonText ("BYPASS");
    bypassButton.setClickingTogglesState (true);
    bypassButton.setName ("BYPASS");
    addAndMakeVisible (bypassButton);

    setupLinearSlider (mixSlider, mixValueLabel, "MIX");

    autoButton.setButtonText ("AUTO");
    autoButton.setClickingTogglesState (true);
    autoButton.setName ("AUTO");
    addAndMakeVisible (autoButton);

    autoGainValueLabel.setJustificationType (juce::Justification::centred);
    autoGainValueLabel.setColour (juce::Label::textColourId, lf.primaryText());
    addAndMakeVisible (autoGainValueLabel);

    setupLinearSlider (lookaheadSlider, lookaheadValueLabel, "LOOKAHEAD");
    setupLinearSlider (lfBiasSlider, lfBiasValueLabel, "LF BIAS");

    // The theme button has no text and does not toggle; its click only calls toggleTheme.
    themeButton.setButtonText ({});
    themeButton.setName ("theme");
    themeButton.setClickingTogglesState (false);
    themeButton.onClick = [this] { toggleTheme(); };
    addAndMakeVisible (themeButton);
}

// Ties each slider and toggle button to its parameter by id. The attachments are held in members,
// so each link lasts as long as the editor keeps them. The stepping buttons get no attachment;
// they are written through stepChoice and read back by the update methods.
void VantorelEditorComponent::createAttachments()
{
    namespace P = ParamIDs;
    // Shorthand that builds a SliderAttachment on this editor's tree for the given id and slider.
    auto slider = [this] (const char* id, juce::Slider& s) { return std::make_unique<SliderAttachment> (apvts, id, s); };
    inputAttachment = slider (P::input, inputSlider);
    makeupAttachment = slider (P::makeup, makeupSlider);
    downRatioAttachment = slider (P::downwardRatio, downRatioSlider);
    downKneeAttachment = slider (P::downwardKnee, downKneeSlider);
    targetAttachment = slider (P::target, targetSlider);
    rangeAttachment = slider (P::range, rangeSlider);
    attackAttachment = slider (P::attack, attackSlider);
    releaseAttachment = slider (P::release, releaseSlider);
    upwRatioAttachment = slider (P::upwardRatio, upwRatioSlider);
    upwKneeAttachment = slider (P::upwardKnee, upwKneeSlider);
    mixAttachment = slider (P::mix, mixSlider);
    autoGainAttachment = std::make_unique<ButtonAttachment> (apvts, P::autoGain, autoButton);
    bypassAttachment = std::make_unique<ButtonAttachment> (apvts, P::bypass, bypassButton);
    lookaheadAttachment = slider (P::lookahead, lookaheadSlider);
    lfBiasAttachment = slider (P::lfBias, lfBiasSlider);
}

//==============================================================================
void VantorelEditorComponent::resized()
{
    // Every position is a fixed pixel coordinate on a 1000 by 750 canvas; the component's actual
    // width and height are not read here.
    constexpr int W = 1000, H = 750;
    backgroundComponent.setBounds (0, 0, W, H);
    waveformDisplay.setBounds (0, 33, W, 345);
    // Centred horizontally: (1000 - 580) / 2 = 210.
    presetManager.setBounds ((W - 580) / 2, 337, 580, 35);
    themeButton.setBounds (15, 337, 30, 30);

    modeLabel.setBounds (275, 2, 105, 32);
    modeButton.setBounds (340, 2, 60, 32);
    clipLabel.setBounds (400, 2, 80, 32);
    clipButton.setBounds (450, 2, 60, 32);
    osLabel.setBounds (510, 2, 80, 32);
    osButton.setBounds (545, 2, 60, 32);
    grLabel.setBounds (605, 2, 70, 32);
    // The readouts are chained, each placed a fixed step right of the one before, so moving
    // grLabel shifts the rest. With GR at 605, LU lands at 680, GI at 760 and BYPASS at 840.
    luLabel.setBounds (grLabel.getX() + 75, 2, 70, 32);
    giLabel.setBounds (luLabel.getX() + 80, 2, 70, 32);
    // BYPASS ends at x 930, so the about area that follows spans 930 to 1000 across the 33-pixel
    // strip above the waveform display.
    bypassButton.setBounds (giLabel.getX() + 80, 4, 90, 26);
    // The maker's mark at the right end of the title strip, beside BYPASS and never over it.
    aboutArea = juce::Rectangle<int>::leftTopRightBottom (bypassButton.getRight(), 0, W, waveformDisplay.getY());

    // Input column at the left, output column at the right.
    inputTitle.setBounds (30, 469, 65, 18);
    inputSlider.setBounds (14, 488, 98, 98);
    inCaption.setBounds (126, 407, 65, 18);
    // Meters run from y 429 down to 74 pixels above the bottom: 750 - 74 - 429 = 247 pixels tall.
    // That leaves room for the peak label at H - 70.
    inputMeterL.setBounds (138, 429, 18, H - 74 - 429);
    inputMeterR.setBounds (160, 429, 18, H - 74 - 429);
    inputPeakLabel.setBounds (124, H - 70, 65, 18);
    mixSlider.setBounds (13, 596, 100, 25);
    // Placed relative to the mix slider, at x 35 and y 620, so it follows if the slider moves.
    mixValueLabel.setBounds (mixSlider.getX() + 22, mixSlider.getY() + 24, 60, 30);

    makeupTitle.setBounds (W - 95, 469, 65, 18);
    // Mirrors the input column: W - 111 = 889, the same 14-pixel margin less the knob width from
    // the right edge.
    makeupSlider.setBounds (W - 111, 488, 98, 98);
    outCaption.setBounds (W - 190, 407, 65, 18);
    outputMeterL.setBounds (W - 177, 429, 18, H - 74 - 429);
    outputMeterR.setBounds (W - 155, 429, 18, H - 74 - 429);
    outputPeakLabel.setBounds (W - 190, H - 70, 65, 18);
    autoButton.setBounds (W - 101, 595, 80, 28);
    // Like the mix value, this label follows its button's position.
    autoGainValueLabel.setBounds (autoButton.getX() + 6, autoButton.getY() + 27, 70, 30);

    // The three knob panels: downward, centre, upward.
    downRatioTitle.setBounds (219, 424, 123, 13);
    downRatioSlider.setBounds (228, 439, 105, 105);
    downKneeTitle.setBounds (219, 561, 123, 13);
    downKneeSlider.setBounds (228, 576, 105, 105);
    targetTitle.setBounds (368, 424, 118, 13);
    targetSlider.setBounds (370, 435, 114, 114);
    rangeTitle.setBounds (512, 424, 119, 13);
    rangeSlider.setBounds (514, 435, 114, 114);
    attackTitle.setBounds (368, 561, 118, 13);
    attackSlider.setBounds (374, 576, 105, 105);
    releaseTitle.setBounds (512, 561, 119, 13);
    releaseSlider.setBounds (519, 576, 105, 105);
    upwRatioTitle.setBounds (657, 424, 123, 13);
    upwRatioSlider.setBounds (666, 439, 105, 105);
    upwKneeTitle.setBounds (657, 561, 123, 13);
    upwKneeSlider.setBounds (666, 576, 105, 105);

    // Bottom row, centred on the status bar.
    statusBar.setBounds ((W - 500) / 2, H - 30, 500, 20);
    // The status bar starts at x 250, so the lookahead slider sits at 20, and its value label sits
    // at 170, overlapping the slider's last 10 pixels.
    lookaheadSlider.setBounds (statusBar.getX() - 230, H - 32, 160, 25);
    lookaheadValueLabel.setBounds (lookaheadSlider.getX() + 150, H - 28, 80, 18);
    // The LF bias slider starts at 250 + 565 = 815. Its value label sits 70 pixels to its left, at
    // 745, over the status bar's right end at 750.
    lfBiasSlider.setBounds (statusBar.getX() + 565, H - 32, 150, 25);
    lfBiasValueLabel.setBounds (lfBiasSlider.getX() - 70, H - 28, 80, 18);
}

//==============================================================================
void VantorelEditorComponent::stepChoice (const char* id, int numChoices)
{
    if (auto* parameter = apvts.getParameter (id))
    {
        // Advances by one and wraps. Example: oversampling at 3 with four choices becomes (3 + 1)
        // % 4 = 0, shown as OFF.
        const int next = (juce::roundToInt (parameterValue (id)) + 1) % numChoices;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (next)));
    }
    // Picks the pending flag by comparing the id text: detector mode, then clip mode, and
    // oversampling for any other id.
    applyPending (juce::String (id) == ParamIDs::detectorMode ? modeChanged : juce::String (id) == ParamIDs::clipMode ? clipChanged : oversamplingChanged);
}

void VantorelEditorComponent::updateThresholds()
{
    // Both raw values must exist before parameterValue reads them; if either is absent the display
    // keeps its previous thresholds.
    if (apvts.getRawParameterValue (ParamIDs::target) == nullptr || apvts.getRawParameterValue (ParamIDs::range) == nullptr)
        return;
    const float target = parameterValue (ParamIDs::target);
    waveformDisplay.upperThreshold = target;
    // The lower threshold lies range below target. Example: a target of -18 and a range of 12 give
    // -30.
    waveformDisplay.lowerThreshold = target - parameterValue (ParamIDs::range);
}

void VantorelEditorComponent::updateModeButton()
{
    static const char* texts[] = { "RMS", "PEAK", "LOUD" };
    const int i = juce::roundToInt (parameterValue (ParamIDs::detectorMode));
    // An index outside 0 to 2 falls back to a fixed text instead of reading past the three-entry
    // table; the clip and oversampling buttons do the same.
    modeButton.setButtonText (i >= 0 && i < 3 ? texts[i] : "RMS");
    modeButton.repaint();
}

void VantorelEditorComponent::updateClipButton()
{
    static const char* texts[] = { "OFF", "SOFT", "HARD" };
    const int i = juce::roundToInt (parameterValue (ParamIDs::clipMode));
    clipButton.setButtonText (i >= 0 && i < 3 ? texts[i] : "SOFT");
    clipButton.repaint();
}

void VantorelEditorComponent::updateOversamplingButton()
{
    static const char* texts[] = { "OFF", "2x", "4x", "8x" };
    const int i = juce::roundToInt (parameterValue (ParamIDs::oversampling));
    osButton.setButtonText (i >= 0 && i < 4 ? texts[i] : "OFF");
    osButton.repaint();
}

void VantorelEditorComponent::updateAutoButton()
{
    // Values above 0.5 count as on. The state is set without notification, so no click callbacks
    // fire from this refresh.
    autoButton.setToggleState (parameterValue (ParamIDs::autoGain) > 0.5f, juce::dontSendNotification);
}

//==============================================================================
void VantorelEditorComponent::formatReadout (juce::Label& label, float value, ReadoutMode mode, const juce::String& prefix)
{
    const auto& lf = *lookAndFeel;
    juce::String text;
    juce::Colour colour;
    // Amount mode shows a non-negative dB figure. Anything below 0.1 reads 0.0; above 6 turns the
    // caution colour and above 9 the warning colour. Example: 7.3 with prefix "GR: " shows "GR:
    // 7.3" in caution.
    if (mode == ReadoutMode::amount)
    {
        text = prefix + (value < 0.1f ? juce::String ("0.0") : juce::String (value, 1));
        colour = value > 9.0f ? lf.warning : value > 6.0f ? lf.caution : lf.primaryText();
    }
    else
    {
        // Level mode shows anything below -72 as -inf. Positive levels get a plus sign and the
        // warning colour, so 0.4 reads "+0.4" while -3.0 reads "-3.0".
        text = prefix + (value < -72.0f ? juce::String ("-inf") : (value > 0.0f ? "+" : "") + juce::String (value, 1));
        colour = value > 0.0f ? lf.warning : lf.primaryText();
    }
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, colour);
}

// Both channels share one hold counter, and a new peak on either channel resets it. Only after
// more than 100 calls without a new peak do both holds fall, by 0.5 dB per call, never below -72.
// At a 16 ms refresh that is about 1.6 s of hold.
void VantorelEditorComponent::updatePeakHold (float a, float b, float& holdA, float& holdB, int& count)
{
    if (a > holdA)
    {
        holdA = a;
        count = 0;
    }
    if (b > holdB)
    {
        holdB = b;
        count = 0;
    }
    if (++count > 100)
    {
        holdA = juce::jmax (-72.0f, holdA - 0.5f);
        holdB = juce::jmax (-72.0f, holdB - 0.5f);
    }
}

// Each refresh does the following in order. It takes the engine's latest levels into feedReading.
// It updates the input meters and peak hold, then the GR and GI holds, then the output meters and
// peak hold. Then it sets the LU, mix, auto gain, lookahead and LF bias labels and rebuilds the
// waveform history.
void VantorelEditorComponent::refreshFromFeed()
{
    auto& feed = processor.engine.feed;
    const auto& lf = *lookAndFeel;
    auto& levels = feedReading;
    // take fills the reused member feedReading; the code below reads levels from that, and
    // loudness and auto gain from the feed's atomics.
    feed.take (levels);

    // Converts each channel's RMS and peak to dB with a -100 floor and feeds the meter. It also
    // returns the peak dB values through peaksDb for the hold logic, with index 0 for left and 1
    // for right.
    auto feedMeters = [] (VUMeter& left, VUMeter& right, const float* rms, const float* peak, float* peaksDb)
    {
        VUMeter* meters[2] = { &left, &right };
        for (int c = 0; c < 2; ++c)
        {
            peaksDb[c] = toDb (peak[c], -100.0f);
            meters[c]->setLevels (toDb (rms[c], -100.0f), peaksDb[c]);
        }
    };

    float inPeaks[2], outPeaks[2];
    feedMeters (inputMeterL, inputMeterR, levels.inputRms, levels.inputPeak, inPeaks);
    updatePeakHold (inPeaks[0], inPeaks[1], inputPeakHoldL, inputPeakHoldR, inputHoldCount);
    formatReadout (inputPeakLabel, juce::jmax (inputPeakHoldL, inputPeakHoldR), ReadoutMode::level, {});

    // The hold for GR and GI: a higher value takes over at once. Otherwise, after more than 100
    // refreshes, it falls 0.5 dB per refresh until it is no longer positive. A hold of 0.3 can
    // step to -0.2, which formatReadout still shows as 0.0.
    auto holdAmount = [] (float x, float& hold, int& count)
    {
        if (x > hold)
        {
            hold = x;
            count = 0;
        }
        else if (++count > 100 && hold > 0.0f)
            hold -= 0.5f;
    };
    // Negating turns a reduction gain such as 0.5 (about -6 dB) into a positive amount of about 6.
    // The -72 floor caps the amount at 72.
    holdAmount (-toDb (levels.gainReduction, -72.0f), grHold, grHoldCount);
    // An increase gain such as 2 gives about +6 dB directly. A gain at or below 1 gives zero or
    // less, which the hold then ignores.
    holdAmount (toDb (levels.gainIncrease, -72.0f), giHold, giHoldCount);
    formatReadout (grLabel, grHold, ReadoutMode::amount, "GR: ");
    formatReadout (giLabel, giHold, ReadoutMode::amount, "GI: ");

    feedMeters (outputMeterL, outputMeterR, levels.outputRms, levels.outputPeak, outPeaks);
    updatePeakHold (outPeaks[0], outPeaks[1], outputPeakHoldL, outputPeakHoldR, outputHoldCount);
    formatReadout (outputPeakLabel, juce::jmax (outputPeakHoldL, outputPeakHoldR), ReadoutMode::level, {});

    const float loudness = feed.loudness.load();
    luLabel.setText ("LU: " + juce::String (loudness, 1), juce::dontSendNotification);
    // Loudness above -11 takes the warning colour and above -14 the caution colour; -12.5, for
    // example, shows in caution.
    luLabel.setColour (juce::Label::textColourId, loudness > -11.0f ? lf.warning : loudness > -14.0f ? lf.caution : lf.secondaryText());

    mixValueLabel.setText (juce::String (juce::roundToInt (parameterValue (ParamIDs::mix))) + "%", juce::dontSendNotification);
    const float amount = feed.autoGainAmount.load();
    // Two decimals, with a plus sign for zero or above, so 1.5 reads "+1.50 dB".
    autoGainValueLabel.setText ((amount >= 0.0f ? "+" : "") + juce::String (amount, 2) + " dB", juce::dontSendNotification);
    lookaheadValueLabel.setText (juce::String (parameterValue (ParamIDs::lookahead), 1) + " ms", juce::dontSendNotification);
    lfBiasValueLabel.setText (juce::String (juce::roundToInt (parameterValue (ParamIDs::lfBias))) + " Hz", juce::dontSendNotification);

    // The level graph, oldest record first.
    constexpr int n = WaveformHistory::pointCount;
    // One fixed-size array of pointCount records on the stack, filled oldest first by the feed.
    WaveformPoint points[n];
    feed.waveform.copyOldestFirst (points);
    // The five series are resized together, and only when the input series' length differs. The
    // check relies on all five keeping the same length, and after the first refresh no resizing
    // happens.
    if (waveformDisplay.inputHistory.size() != (size_t) n)
        for (auto* series : { &waveformDisplay.inputHistory, &waveformDisplay.outputHistory, &waveformDisplay.loudnessHistory,
                              &waveformDisplay.gainReductionHistory, &waveformDisplay.gainIncreaseHistory })
            series->resize ((size_t) n);
    // Splits each record into the five parallel series the display draws, keeping the oldest-first
    // order.
    for (int i = 0; i < n; ++i)
    {
        waveformDisplay.inputHistory[(size_t) i] = points[i].inputLevel;
        waveformDisplay.outputHistory[(size_t) i] = points[i].outputLevel;
        waveformDisplay.loudnessHistory[(size_t) i] = points[i].loudness;
        waveformDisplay.gainReductionHistory[(size_t) i] = points[i].reduction;
        waveformDisplay.gainIncreaseHistory[(size_t) i] = points[i].increase;
    }
    waveformDisplay.repaint();
}
