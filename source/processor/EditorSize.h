#pragma once

#include <juce_core/juce_core.h>

// The editor window keeps a 4:3 aspect ratio between these widths. A stored size (from a state
// written by hand or damaged) is brought into these limits before a window is made from it.
namespace EditorSize
{
inline constexpr int minWidth = 750;
inline constexpr int maxWidth = 1250;
inline constexpr int defaultWidth = 1000;

inline int heightForWidth (int width) { return width * 3 / 4; }

struct Size { int width, height; };

inline Size constrain (int width, int /*height*/)
{
    const int w = juce::jlimit (minWidth, maxWidth, width);
    return { w, heightForWidth (w) };
}
} // namespace EditorSize
