#include "GraphPanel.h"
#include "CurrentValue.h"
#include "Layout.h"
#include "SplitPictureCache.h"
#include "parameters/ParameterTable.h"
#include "visuals/ControlRole.h"

#include "BinaryData.h"

#include <cstring>

GraphPanel::GraphPanel (juce::AudioProcessorValueTreeState& t, bool darkTheme) : tree (t)
{
    setComponentID ("graphPanel");
    setInterceptsMouseClicks (false, true);

    // The graph lies behind the picture and shows through its translucent window.
    display.setComponentID ("waveformDisplay");
    addAndMakeVisible (display);
    display.setInterceptsMouseClicks (true, true);

    addAndMakeVisible (pictureComponent);
    // Hovering and clicking pass through the picture to whatever lies below it.
    pictureComponent.setInterceptsMouseClicks (false, false);
    // The picture is scaled from its full size only when the window size or theme changes; every
    // other repaint (the graph behind it refreshes 60 times a second) reuses the scaled copy,
    // blending only its translucent band.
    auto* cache = new SplitPictureCache (pictureComponent);
    pictureComponent.setCachedComponentImage (cache);
    // Where the picture lands on whole pixels, the graph blends its glass into the picture of
    // the graph it keeps, and the picture leaves those pixels alone.
    display.glass.pixels = [cache] (float scale, juce::Point<int>& corner, int& generation)
    {
        generation = cache->generation();
        return cache->wholePixelPicture (scale, corner);
    };
    display.glass.blendedBelow = [cache] (juce::Rectangle<int> area) { cache->setBlendedBelow (area); };
    showTheme (darkTheme);

    themeButton.setButtonText ({});
    setRole (themeButton, ControlRole::themeSwitch);
    themeButton.setComponentID ("themeButton");
    themeButton.setClickingTogglesState (false);
    themeButton.onClick = [this]
    {
        if (onThemeSwitch)
            onThemeSwitch();
    };
    addAndMakeVisible (themeButton);

    updateThresholds();
}

void GraphPanel::resized()
{
    display.setBounds (Layout::within (Layout::window, Layout::graph));
    pictureComponent.setBounds (Layout::within (Layout::window, Layout::window));
    themeButton.setBounds (Layout::within (Layout::window, Layout::themeButton));
}

void GraphPanel::showTheme (bool darkTheme)
{
    picture = juce::ImageFileFormat::loadFrom (darkTheme ? BinaryData::background_dark_png : BinaryData::background_light_png,
                                               static_cast<size_t> (darkTheme ? BinaryData::background_dark_pngSize
                                                                              : BinaryData::background_light_pngSize));
    pictureComponent.setImage (picture);
    pictureComponent.repaint();
    display.repaint();
}

void GraphPanel::updateThresholds()
{
    if (tree.getRawParameterValue (ParamIDs::target) == nullptr || tree.getRawParameterValue (ParamIDs::range) == nullptr)
        return;
    const float target = currentValue (tree, ParamIDs::target);
    const float lower = target - currentValue (tree, ParamIDs::range);
    if (juce::exactlyEqual (display.upperThreshold, target) && juce::exactlyEqual (display.lowerThreshold, lower))
        return;
    display.upperThreshold = target;
    display.lowerThreshold = lower;
    display.repaint();
}

void GraphPanel::showHistory (const WaveformHistory& history)
{
    constexpr int n = WaveformHistory::pointCount;
    WaveformPoint points[n];
    history.copyOldestFirst (points);
    bool changed = display.inputHistory.size() != (size_t) n;
    if (changed)
        for (auto* series : { &display.inputHistory, &display.outputHistory, &display.loudnessHistory,
                              &display.gainReductionHistory, &display.gainIncreaseHistory, &display.secondReductionHistory })
            series->resize ((size_t) n);
    auto take = [&changed] (float& shown, float value)
    {
        // Bitwise, so that a record that reads the same never repaints (NaN included).
        changed = changed || std::memcmp (&shown, &value, sizeof (float)) != 0;
        shown = value;
    };
    for (int i = 0; i < n; ++i)
    {
        take (display.inputHistory[(size_t) i], points[i].inputLevel);
        take (display.outputHistory[(size_t) i], points[i].outputLevel);
        take (display.loudnessHistory[(size_t) i], points[i].loudness);
        take (display.gainReductionHistory[(size_t) i], points[i].reduction);
        take (display.gainIncreaseHistory[(size_t) i], points[i].increase);
        take (display.secondReductionHistory[(size_t) i], points[i].secondReduction);
    }
    // A stopped transport leaves the history as it was: the graph, the largest area the timer
    // touches, is then not repainted at all.
    if (changed)
        display.repaint();
}
