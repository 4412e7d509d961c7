#pragma once

#include "ScrollingPicture.h"
#include "WaveformDisplay.h"

// What the graph's two source files share: its colours, taken from the look-and-feel's palette
// for the current theme, and its moving picture.
struct WaveformDisplay::Colours
{
    juce::Colour background, grid, band, threshold, text, inputLine, inputFill, outputLine, outputFill, loudness, reduction, increase,
        secondReduction;

    bool operator== (const Colours& o) const noexcept
    {
        return background == o.background && grid == o.grid && band == o.band && threshold == o.threshold && text == o.text
               && inputLine == o.inputLine && inputFill == o.inputFill && outputLine == o.outputLine && outputFill == o.outputFill
               && loudness == o.loudness && reduction == o.reduction && increase == o.increase
               && secondReduction == o.secondReduction;
    }
};

// The moving picture, with everything it was drawn from.
struct WaveformDisplay::Scroll
{
    ScrollingPicture picture;
    Colours colours;
    float view[4] {};
    int width = 0, height = 0, points = 0;
    float scale = 0.0f;
    juce::Point<float> origin;
    bool gainsShown[3] {};
    // How far right of where its records belong the picture lies, in device pixels: it moves by
    // whole pixels while the records move by a fraction of one, and the new columns are drawn
    // where the old ones lie, so that the traces join without a seam.
    float drift = 0.0f;
};
