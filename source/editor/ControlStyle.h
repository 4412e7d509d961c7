#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plain face at a height; the look-and-feel draws labels in its own typeface at the label's
// font height, so only the height matters here.
inline juce::Font plainFont (float height) { return juce::Font (juce::FontOptions (height)); }
