#pragma once

#include "Bar.h"
#include "Choice.h"
#include "HelpText.h"
#include "visuals/VantorelLookAndFeel.h"

class VantorelAudioProcessor;

// The routing row under the graph: where the detector listens (KEY, KEY GAIN, and the NO KEY
// lamp, lit while the external key is asked for and the host gives none), how the two channels
// are handled (STEREO, LINK, DET), and what is heard (MONITOR: the output, the key as the detector
// hears it, or the difference the processing makes). MONITOR is the processor's own setting, not
// a parameter: it is neither automated nor saved. While it is on, a tag over the graph says so.
class RoutingStrip : public juce::Component
{
public:
    RoutingStrip (VantorelAudioProcessor& processor, juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf);

    void resized() override;
    void applyThemeColours();
    // The bars' values, the lamp and the monitor's state (the timer's job).
    void showState (bool keyMissing);
    void updateChoices();
    HelpTexts help();

    // Over the graph, owned here but placed by the editor above the graph.
    juce::Label monitorTag;

    static constexpr const char* monitorButtons[] = { "OFF", "KEY", "DELTA" };

private:
    void stepMonitor();
    void showMonitor();
    void showLamp (bool lit);

    VantorelAudioProcessor& processor;
    const VantorelLookAndFeel& lf;
    Choice key, stereo, detection;
    Bar keyGain, link;
    juce::Label noKeyLamp, monitorCaption;
    juce::TextButton monitorButton;
    int shownMonitor = -1;
    bool lampLit = false;
};
