#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The maker's mark at the right end of the title strip (drawn by the background picture): a
// click there opens the About box over the editor, and the pointer over it is a pointing hand.
class AboutBox : public juce::Component
{
public:
    static constexpr const char* productName = "Vantorel";
    static constexpr const char* version = "1.1.0";
    static constexpr const char* makersWebAddress = "https://www.halvaric.com";

    AboutBox();

    void mouseDown (const juce::MouseEvent&) override;
};
