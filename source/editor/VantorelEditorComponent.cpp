#include "VantorelEditorComponent.h"
#include "Dialogs.h"
#include "parameters/ParameterTable.h"
#include "processor/TreeDocument.h"

#include "BinaryData.h"

VantorelEditorComponent::VantorelEditorComponent (VantorelAudioProcessor& p, juce::AudioProcessorValueTreeState& tree)
    : apvts (tree),
      processor (p),
      presetManager (tree, p, "Presets")
{
    lookAndFeel = std::make_unique<VantorelLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    lookAndFeel->darkTheme = processor.darkTheme;
    loadBackground();

    addAndMakeVisible (backgroundComponent);
    backgroundComponent.setInterceptsMouseClicks (false, false);
    // The picture is scaled from its full size only when the window size or theme changes; every
    // other repaint (the graph behind it refreshes 60 times a second) reuses the scaled copy.
    backgroundComponent.setBufferedToImage (true);

    // The graph lies behind the picture and shows through its translucent window.
    addAndMakeVisible (waveformDisplay);
    waveformDisplay.toBack();
    waveformDisplay.setInterceptsMouseClicks (true, true);

    addAndMakeVisible (presetManager);
    presetManager.refreshPresetList();

    createControls();

    createStatusBar();
    setupStatusTexts();

    createAttachments();
    forEachParameterId (apvts, [this] (const juce::String& id) { apvts.addParameterListener (id, this); });

    applyThemeColours();
    updateThresholds();
    updateModeButton();
    updateClipButton();
    updateAutoButton();
    updateOversamplingButton();

    setSize (1000, 750);
    startTimer (16);
}

VantorelEditorComponent::~VantorelEditorComponent()
{
    stopTimer();
    // A dialog still open when the host closes the window must not outlive our look-and-feel.
    Dialogs::closeDialogsUsing (lookAndFeel.get());
    setLookAndFeel (nullptr);
    forEachParameterId (apvts, [this] (const juce::String& id) { apvts.removeParameterListener (id, this); });
}

float VantorelEditorComponent::parameterValue (const char* id) const
{
    if (auto* value = apvts.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

//==============================================================================
void VantorelEditorComponent::loadBackground()
{
    const bool dark = lookAndFeel->darkTheme;
    backgroundImage = juce::ImageFileFormat::loadFrom (dark ? BinaryData::background_dark_png : BinaryData::background_light_png,
                                                       static_cast<size_t> (dark ? BinaryData::background_dark_pngSize
                                                                                 : BinaryData::background_light_pngSize));
    backgroundComponent.setImage (backgroundImage);
    backgroundComponent.repaint();
}

void VantorelEditorComponent::toggleTheme()
{
    lookAndFeel->darkTheme = ! lookAndFeel->darkTheme;
    loadBackground();
    applyThemeColours();
    processor.darkTheme = lookAndFeel->darkTheme;
    repaint();
}

void VantorelEditorComponent::applyThemeColours()
{
    const auto& lf = *lookAndFeel;
    for (auto* title : { &inputTitle, &makeupTitle, &downRatioTitle, &downKneeTitle, &targetTitle, &rangeTitle,
                         &attackTitle, &releaseTitle, &upwRatioTitle, &upwKneeTitle })
        title->setColour (juce::Label::textColourId, lf.secondaryText());
    for (auto* caption : { &inCaption, &outCaption })
        caption->setColour (juce::Label::textColourId, lf.primaryText());
    for (auto* caption : { &modeLabel, &clipLabel, &osLabel })
        caption->setColour (juce::Label::textColourId, lf.secondaryText());
    for (auto* value : { &mixValueLabel, &autoGainValueLabel, &lookaheadValueLabel, &lfBiasValueLabel, &luLabel })
        value->setColour (juce::Label::textColourId, lf.primaryText());

    auto& list = presetManager.presetList;
    list.setColour (juce::ComboBox::textColourId, lf.primaryText());
    list.setColour (juce::ComboBox::backgroundColourId, lf.panel());
    list.setColour (juce::ComboBox::outlineColourId, lf.outline().withAlpha ((juce::uint8) 0x00));
    list.setColour (juce::ComboBox::arrowColourId, lf.primaryText());

    for (auto* knob : { &inputSlider, &makeupSlider, &downRatioSlider, &downKneeSlider, &targetSlider, &rangeSlider,
                        &attackSlider, &releaseSlider, &upwRatioSlider, &upwKneeSlider })
        knob->setColour (juce::Slider::textBoxOutlineColourId, lf.primaryText().withAlpha ((juce::uint8) 0x4c));

    statusBar.setColour (juce::Label::textColourId, lf.accent.withAlpha ((juce::uint8) 0xd9));

    list.repaint();
    waveformDisplay.repaint();
    presetManager.repaint();
}

//==============================================================================
void VantorelEditorComponent::parameterChanged (const juce::String& id, float)
{
    namespace P = ParamIDs;
    unsigned which = 0;
    if (id == P::target || id == P::range)
        which = thresholdsChanged;
    else if (id == P::detectorMode)
        which = modeChanged;
    else if (id == P::clipMode)
        which = clipChanged;
    else if (id == P::oversampling)
        which = oversamplingChanged;
    else if (id == P::autoGain)
        which = autoGainChanged;
    if (which == 0)
        return;

    // On the message thread the change shows at once; from any other thread (host automation,
    // often the audio thread) it is left for the timer, without waiting and without touching
    // any component from that thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPending (which);
    else
        pending.fetch_or (which);
}

void VantorelEditorComponent::applyPending (unsigned which)
{
    if ((which & thresholdsChanged) != 0) updateThresholds();
    if ((which & modeChanged) != 0) updateModeButton();
    if ((which & clipChanged) != 0) updateClipButton();
    if ((which & oversamplingChanged) != 0) updateOversamplingButton();
    if ((which & autoGainChanged) != 0) updateAutoButton();
}

void VantorelEditorComponent::timerCallback()
{
    if (const auto which = pending.exchange (0); which != 0)
        applyPending (which);
    refreshFromFeed();
}
