#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The marks of a picture's time axis: a round step, the smallest at which no two labels (in
// 'font') come closer than a label's gap, so a file of any length gets a readable axis.
namespace TimeAxis
{
struct Mark
{
    double seconds;
    float x;            // from the axis' start
    juce::String label; // "0.5 s", "12 s", "4:30", "1:02:00"
};

std::vector<Mark> marks (double seconds, float width, const juce::Font& font);

constexpr float gap = 12.0f; // at least this much space between two labels
} // namespace TimeAxis
