#pragma once

#include "HelpText.h"
#include "engine/WaveformHistory.h"
#include "visuals/WaveformDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The window's picture of the current theme, the level graph that shows through the picture's
// translucent window, and the theme switch at the graph's lower left. It covers the whole
// window, behind every other section; only the graph and the switch take the mouse.
class GraphPanel : public juce::Component
{
public:
    GraphPanel (juce::AudioProcessorValueTreeState& tree, bool darkTheme);

    void resized() override;

    // Shows the picture of a theme (decoded afresh) and redraws the graph in it.
    void showTheme (bool darkTheme);
    // The graph's thresholds from the target and range parameters; redraws the graph if they moved.
    void updateThresholds();
    // Copies the engine's level history into the graph, oldest record first, and redraws the
    // graph if any record differs from what it shows.
    void showHistory (const WaveformHistory& history);

    HelpTexts help() { return { { &display, "Visual representation of the audio waveform and thresholds" },
                                { &themeButton, "Switch between light or dark theme" } }; }

    // What a click on the theme switch does.
    std::function<void()> onThemeSwitch;

private:
    juce::AudioProcessorValueTreeState& tree;
    WaveformDisplay display;
    juce::Image picture;
    juce::ImageComponent pictureComponent;
    juce::TextButton themeButton;
};
