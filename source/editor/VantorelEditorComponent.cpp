/*
 * Builds the editor's sections around one shared look-and-feel, hands each section's help texts to
 * the status bar, and keeps the sections current in two ways. Parameter changes heard on the
 * message thread update the affected section at once. Changes from other threads set bits in an
 * atomic mask, which the 16 ms timer clears and applies before it takes a fresh reading from the
 * engine's meter feed. The destructor undoes the constructor's listeners, timer and look-and-feel
 * in reverse.
 */
#include "VantorelEditorComponent.h"
#include "presets/UserPresets.h"
#include "Dialogs.h"
#include "Layout.h"
#include "parameters/ParameterTable.h"

namespace
{
// Each editor gets its own look-and-feel, starting in the theme the processor last stored, so a
// reopened window keeps the user's choice.
std::unique_ptr<VantorelLookAndFeel> lookAndFeelFor (bool darkTheme)
{
    auto lf = std::make_unique<VantorelLookAndFeel>();
    lf->darkTheme = darkTheme;
    return lf;
}
} // namespace

// Members are built in declaration order, with lookAndFeel before every section, so each section
// that is passed *lookAndFeel receives a live object.
VantorelEditorComponent::VantorelEditorComponent (VantorelAudioProcessor& p, juce::AudioProcessorValueTreeState& tree)
    : apvts (tree),
      processor (p),
      lookAndFeel (lookAndFeelFor (p.darkTheme)),
      statusBar (*lookAndFeel),
      graph (tree, lookAndFeel->darkTheme),
      presetBar (tree, p.currentPresetName, UserPresets::folder(), p.editHistory, p.settingSlots),
      titleStrip (tree, *lookAndFeel),
      inputColumn (tree, *lookAndFeel),
      downwardPanel (KnobPanel::Kind::downward, tree, *lookAndFeel),
      centrePanel (KnobPanel::Kind::centre, tree, *lookAndFeel),
      upwardPanel (KnobPanel::Kind::upward, tree, *lookAndFeel),
      outputColumn (tree, *lookAndFeel),
      bottomStrip (tree, *lookAndFeel),
      routingStrip (p, tree, *lookAndFeel),
      curvePanel (tree, p.showCurve)
{
    // Set on the editor, the look-and-feel reaches every child that has none of its own.
    setLookAndFeel (lookAndFeel.get());

    // Back to front: the graph and the picture over it, the transfer curve and the monitor's tag
    // over both, the preset bar, the controls, the status bar (over the end of the LF BIAS value)
    // and the maker's mark.
    addAndMakeVisible (graph);
    graph.onThemeSwitch = [this] { toggleTheme(); };
    addAndMakeVisible (curvePanel);
    // Added without being made visible.
    addChildComponent (routingStrip.monitorTag);
    presetBar.setComponentID ("presetBar");
    addAndMakeVisible (presetBar);
    // Fills the preset list before the window is first shown.
    presetBar.refreshPresetList();
    // Adding order is stacking order: later sections paint over earlier ones, so the status bar
    // sits over the controls and the About hot spot is on top.
    for (auto* section : std::initializer_list<juce::Component*> { &titleStrip, &inputColumn, &downwardPanel, &centrePanel, &upwardPanel,
                                                                   &outputColumn, &routingStrip, &bottomStrip, &statusBar,
                                                                   &aboutBox })
        addAndMakeVisible (section);

    // Runs after every section exists, because it registers their child components by address.
    describeControls();
    // One listener registration per parameter; the destructor removes the same set.
    for (const auto* id : Parameters::ids)
        apvts.addParameterListener (id, this);
    applyThemeColours();

    // Ctrl+Z and Ctrl+Shift+Z reach the editor while it or a control in it has the focus.
    setWantsKeyboardFocus (true);
    // Setting the size calls resized(), which places every section.
    setSize (Layout::window.w, Layout::window.h);
    // About 60 refreshes a second.
    startTimer (16);
}

VantorelEditorComponent::~VantorelEditorComponent()
{
    // Stopped first, so no refresh touches a section while the editor is torn down.
    stopTimer();
    // A dialog still open when the host closes the window must not outlive our look-and-feel.
    Dialogs::closeDialogsUsing (lookAndFeel.get());
    // Detached before the unique_ptr member destroys the look-and-feel, so no component is left
    // pointing at a freed object.
    setLookAndFeel (nullptr);
    for (const auto* id : Parameters::ids)
        apvts.removeParameterListener (id, this);
    // Undoes the status bar's listening to the editor's own mouse events, registered in
    // describeControls().
    removeMouseListener (&statusBar);
}

void VantorelEditorComponent::describeControls()
{
    // Each help() yields pairs of component pointer and text.
    for (auto help : { titleStrip.help(), inputColumn.help(), downwardPanel.help(), centrePanel.help(), upwardPanel.help(),
                       outputColumn.help(), routingStrip.help(), curvePanel.help(), bottomStrip.help(),
                       graph.help() })
        for (auto [component, text] : help)
            statusBar.describe (*component, text);

    const std::pair<juce::Component*, const char*> presetControls[] = {
        { &presetBar.presetBox, "Select a preset from the list" },
        { &presetBar.nextButton, "Load next preset" },
        { &presetBar.previousButton, "Load previous preset" },
        { &presetBar.saveButton, "Save current settings as a new preset" },
        { &presetBar.deleteButton, "Delete the selected user preset" },
        { &presetBar.undoButton, "Undo the last change made here (Ctrl+Z)" },
        { &presetBar.redoButton, "Redo the change last undone (Ctrl+Shift+Z)" },
        { &presetBar.slotButton, "Switches between two complete settings, A and B (the one shown is in use)" },
        { &presetBar.copyButton, "Copies the settings in use to the other slot" },
    };
    for (auto [component, text] : presetControls)
        statusBar.describe (*component, text);

    // The window's own background carries no text; leaving it for a control brings the prompt back.
    statusBar.listenTo (*this);
}

void VantorelEditorComponent::resized()
{
    // The editor is the design space itself: every section takes its rectangle as declared.
    graph.setBounds (Layout::window.rect());
    presetBar.setBounds (Layout::presetBar.rect());
    titleStrip.setBounds (Layout::titleStripControls.rect());
    inputColumn.setBounds (Layout::inputColumn.rect());
    downwardPanel.setBounds (Layout::downwardKnobs.rect());
    centrePanel.setBounds (Layout::centreKnobs.rect());
    upwardPanel.setBounds (Layout::upwardKnobs.rect());
    outputColumn.setBounds (Layout::outputColumn.rect());
    routingStrip.setBounds (Layout::routingRow.rect());
    curvePanel.setBounds (Layout::curvePanel.rect());
    routingStrip.monitorTag.setBounds (Layout::monitorTag.rect());
    bottomStrip.setBounds (Layout::bottomStrip.rect());
    statusBar.setBounds (Layout::statusBar.rect());
    aboutBox.setBounds (Layout::aboutHotSpot.rect());
}

//==============================================================================
void VantorelEditorComponent::toggleTheme()
{
    // The theme lives in the look-and-feel, which the sections read when they recolour.
    lookAndFeel->darkTheme = ! lookAndFeel->darkTheme;
    graph.showTheme (lookAndFeel->darkTheme);
    applyThemeColours();
    // Copied back so the next editor opens in this theme.
    processor.darkTheme = lookAndFeel->darkTheme;
    repaint();
}

void VantorelEditorComponent::applyThemeColours()
{
    titleStrip.applyThemeColours();
    inputColumn.applyThemeColours();
    for (auto* panel : { &downwardPanel, &centrePanel, &upwardPanel })
        panel->applyThemeColours();
    outputColumn.applyThemeColours();
    bottomStrip.applyThemeColours();
    routingStrip.applyThemeColours();
    curvePanel.view.lookAndFeelChanged(); // drawn afresh in the theme's colours
    statusBar.applyThemeColours();

    const auto& lf = *lookAndFeel;
    auto& list = presetBar.presetBox;
    const auto& palette = lf.palette();
    list.setColour (juce::ComboBox::textColourId, palette.text);
    list.setColour (juce::ComboBox::backgroundColourId, palette.panel);
    // Fully transparent, so the list is drawn with no outline.
    list.setColour (juce::ComboBox::outlineColourId, palette.outline.withAlpha ((juce::uint8) 0x00));
    list.setColour (juce::ComboBox::arrowColourId, palette.text);
    list.repaint();
    presetBar.repaint();
}

bool VantorelEditorComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Both cases are checked, since the key code may arrive as either.
    const bool z = key.getKeyCode() == 'Z' || key.getKeyCode() == 'z';
    // Command is Ctrl on Windows and Linux and Cmd on macOS; returning false passes any other key
    // on to the parent or host.
    if (! mods.isCommandDown() || ! z)
        return false;
    if (mods.isShiftDown())
        presetBar.redo();
    else
        presetBar.undo();
    return true;
}

//==============================================================================
void VantorelEditorComponent::parameterChanged (const juce::String& id, float)
{
    namespace P = ParamIDs;
    // A bit mask of Pending flags. For example, a target change sets thresholdsChanged (1); if
    // CurvePanel::shapesCurve also accepts target, curveChanged (64) is added and which becomes
    // 65.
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
    else if (id == P::keySource || id == P::stereoMode || id == P::linkedDetection)
        which = routingChanged;
    // ORed rather than assigned, so one parameter can refresh both its own section and the curve.
    if (CurvePanel::shapesCurve (id))
        which |= curveChanged;
    // Parameters that no section redraws on are ignored here.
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
    // Each flag refreshes only its own section, so the order of these tests does not matter.
    if ((which & thresholdsChanged) != 0) graph.updateThresholds();
    if ((which & modeChanged) != 0) titleStrip.updateModeButton();
    if ((which & clipChanged) != 0) titleStrip.updateClipButton();
    if ((which & oversamplingChanged) != 0) titleStrip.updateOversamplingButton();
    if ((which & autoGainChanged) != 0) outputColumn.updateAutoButton();
    if ((which & routingChanged) != 0) routingStrip.updateChoices();
    if ((which & curveChanged) != 0) curvePanel.updateCurve();
}

void VantorelEditorComponent::timerCallback()
{
    // exchange clears the mask in the same step that reads it, so a bit set just after waits for
    // the next tick instead of being lost.
    if (const auto which = pending.exchange (0); which != 0)
        applyPending (which);
    // Runs on every tick, whether or not any parameter changed.
    refreshFromFeed();
}

void VantorelEditorComponent::refreshFromFeed()
{
    auto& feed = processor.engine.feed;
    // Copies the engine's latest gains into the member reading, which is then shown by the input
    // column, title strip and output column.
    feed.take (feedReading);
    inputColumn.showLevels (feedReading);
    titleStrip.showReadings (feedReading, feed.loudness.load());
    outputColumn.showLevels (feedReading, feed.autoGainAmount.load());
    bottomStrip.showValues();
    presetBar.showHistory();
    routingStrip.showState (feed.keyMissing.load());
    curvePanel.showOperatingPoint (feed);
    graph.showHistory (feed.waveform);
}
