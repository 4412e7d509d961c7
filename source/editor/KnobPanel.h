#pragma once

#include "Knob.h"

#include <vector>

// One of the three knob panels between the columns: downward compression (ratio and knee), the
// centre (target, range, attack, release) and upward compression (ratio and knee).
class KnobPanel : public juce::Component
{
public:
    enum class Kind { downward, centre, upward };

    KnobPanel (Kind kind, juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf);

    void resized() override;
    void applyThemeColours();
    HelpTexts help();

private:
    const Layout::Box area;
    std::vector<std::unique_ptr<Knob>> knobs;
};
