#pragma once

#include "AboutBox.h"
#include "BottomStrip.h"
#include "CurvePanel.h"
#include "GraphPanel.h"
#include "InputColumn.h"
#include "KnobPanel.h"
#include "OutputColumn.h"
#include "PresetBar.h"
#include "RoutingStrip.h"
#include "StatusBar.h"
#include "TitleStrip.h"
#include "processor/PluginProcessor.h"
#include "visuals/VantorelLookAndFeel.h"

#include <atomic>
#include <memory>

// The whole interface, laid out once in a 1000 x 750 design space (the wrapper scales it), made
// of its sections: the graph behind the background picture, the preset bar, the title strip, the
// input and output columns, the three knob panels, the routing row, the bottom strip, the status bar and the
// maker's mark that opens the About box. The editor owns the look-and-feel and the theme, reads
// the engine's meter feed for the sections every 16 ms, and passes parameter changes that
// arrive from other threads over to the message thread.
class VantorelEditorComponent : public juce::Component,
                                private juce::Timer,
                                private juce::AudioProcessorValueTreeState::Listener
{
public:
    VantorelEditorComponent (VantorelAudioProcessor& p, juce::AudioProcessorValueTreeState& tree);
    ~VantorelEditorComponent() override;

    void resized() override;
    // Ctrl+Z undoes the last change made in the editor, Ctrl+Shift+Z redoes it.
    bool keyPressed (const juce::KeyPress& key) override;

    // One refresh of meters, readouts and the level graph (what the 16 ms timer does).
    void refreshFromFeed();

private:
    void timerCallback() override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void toggleTheme();
    void applyThemeColours();
    void describeControls();

    // Parameter changes that arrive on other threads (host automation) are noted here and
    // applied by the timer on the message thread.
    enum Pending : unsigned { thresholdsChanged = 1, modeChanged = 2, clipChanged = 4, oversamplingChanged = 8, autoGainChanged = 16,
                            routingChanged = 32, curveChanged = 64 };
    void applyPending (unsigned which);
    std::atomic<unsigned> pending { 0 };

    juce::AudioProcessorValueTreeState& apvts;
    VantorelAudioProcessor& processor;
    // Declared before every section, so that it outlives them all (and the dialogs, which
    // the destructor closes).
    std::unique_ptr<VantorelLookAndFeel> lookAndFeel;
    // Listens to the mouse over controls of every other section, so it outlives them too.
    StatusBar statusBar;
    GraphPanel graph;
    PresetBar presetBar;
    TitleStrip titleStrip;
    InputColumn inputColumn;
    KnobPanel downwardPanel, centrePanel, upwardPanel;
    OutputColumn outputColumn;
    BottomStrip bottomStrip;
    RoutingStrip routingStrip;
    CurvePanel curvePanel;
    AboutBox aboutBox;
    MeterFeed::Reading feedReading; // the last levels taken from the engine

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelEditorComponent)
};
