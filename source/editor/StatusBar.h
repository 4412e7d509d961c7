#pragma once

#include "HelpText.h"
#include "visuals/VantorelLookAndFeel.h"

// The line at the bottom that explains whatever the mouse is over. There are no tooltips: each
// described control carries its text as the property "statusText" and has this bar among its
// mouse listeners; entering it shows the text, leaving any control brings the prompt back.
class StatusBar : public juce::Label
{
public:
    static constexpr const char* defaultPrompt = "Hover any control for details";

    explicit StatusBar (const VantorelLookAndFeel& lf);

    void applyThemeColours();
    // Gives a control its help text and starts listening to the mouse over it (not its children).
    void describe (juce::Component& component, const juce::String& text);
    // Listens without a text: entering shows nothing new, leaving brings the prompt back.
    void listenTo (juce::Component& component);

    // For the bar itself and every component it listens to.
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    const VantorelLookAndFeel& lf;
};
