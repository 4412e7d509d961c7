#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A control and the line the status bar shows while the mouse is over it. Each section lists its
// own; the editor hands them to the status bar.
struct HelpText
{
    juce::Component* component;
    const char* text;
};

using HelpTexts = std::vector<HelpText>;

inline HelpTexts joined (std::initializer_list<HelpTexts> lists)
{
    HelpTexts all;
    for (const auto& list : lists)
        all.insert (all.end(), list.begin(), list.end());
    return all;
}
