#pragma once

#include <juce_core/juce_core.h>

// The editor window keeps a 4:3 aspect ratio between these widths. A stored size (from a state
// written by hand or damaged) is brought into these limits before a window is made from it.
namespace EditorSize
{
inline constexpr int minWidth = 750;
inline constexpr int maxWidth = 1250;

inline constexpr int heightForWidth (int width) { return width * 3 / 4; }

// A fresh instance opens at 1000 x 750, light; a state without the editor's attributes opens at
// 800 x 600, dark. Both came with the first version, which gave no reason for the difference and
// already saved the attributes before it had an editor: no state this plug-in saved lacks them,
// so one without them is a bare parameter tree (as a user preset file holds it).
inline constexpr int defaultWidth = 1000, defaultHeight = heightForWidth (defaultWidth);
inline constexpr bool defaultDarkTheme = false;
inline constexpr int bareStateWidth = 800, bareStateHeight = heightForWidth (bareStateWidth);
inline constexpr bool bareStateDarkTheme = true;

struct Size { int width, height; };

inline Size constrain (int width, int /*height*/)
{
    const int w = juce::jlimit (minWidth, maxWidth, width);
    return { w, heightForWidth (w) };
}
} // namespace EditorSize
