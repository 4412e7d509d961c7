/*
 * Builds one of three knob groups from fixed tables. The kind picks the table, the component ID
 * and the layout box, and each Knob adds its slider and title to this panel. Knobs keep table
 * order, which is also the order in which they are placed, recoloured and listed for help.
 */
#include "KnobPanel.h"
#include "parameters/ParameterTable.h"

namespace
{
namespace P = ParamIDs;
namespace L = Layout;

// In the order they are added: a later knob lies in front of an earlier one.
const Knob::Settings downwardKnobs[] = {
    { P::downwardRatio, "downRatio", ControlRole::downward, "RATIO", 75, L::downRatioKnob, L::downRatioTitle,
      "Amount of downward compression applied above the target level" },
    { P::downwardKnee, "downKnee", ControlRole::downward, "KNEE", 75, L::downKneeKnob, L::downKneeTitle,
      "Controls how smoothly compression starts around the upper threshold" },
};

// ATTACK and RELEASE take wider value boxes for their longer texts.
const Knob::Settings centreKnobs[] = {
    { P::target, "target", ControlRole::plain, "TARGET", 75, L::targetKnob, L::targetTitle, "Sets the desired target level for compression" },
    { P::range, "range", ControlRole::plain, "RANGE", 75, L::rangeKnob, L::rangeTitle, "Sets the dynamic range between the thresholds" },
    { P::attack, "attack", ControlRole::plain, "ATTACK", 85, L::attackKnob, L::attackTitle,
      "Time to engage downward compression above the upper threshold" },
    { P::release, "release", ControlRole::plain, "RELEASE", 85, L::releaseKnob, L::releaseTitle,
      "Time to engage upward compression below the lower threshold" },
};

const Knob::Settings upwardKnobs[] = {
    { P::upwardRatio, "upwRatio", ControlRole::upward, "RATIO", 75, L::upwRatioKnob, L::upwRatioTitle,
      "Amount of upward compression applied below the lower threshold" },
    { P::upwardKnee, "upwKnee", ControlRole::upward, "KNEE", 75, L::upwKneeKnob, L::upwKneeTitle,
      "Controls how smoothly compression starts around the lower threshold" },
};

// Any kind other than downward or centre gets the upward box.
Layout::Box areaOf (KnobPanel::Kind kind)
{
    return kind == KnobPanel::Kind::downward ? L::downwardKnobs : kind == KnobPanel::Kind::centre ? L::centreKnobs : L::upwardKnobs;
}
} // namespace

// The area is fixed at construction, so every resize places the knobs in the same box.
KnobPanel::KnobPanel (Kind kind, juce::AudioProcessorValueTreeState& tree, const VantorelLookAndFeel& lf) : area (areaOf (kind))
{
    setComponentID (kind == Kind::downward ? "downwardPanel" : kind == Kind::centre ? "centrePanel" : "upwardPanel");
    // Clicks reach the knobs but not the panel's empty space.
    setInterceptsMouseClicks (false, true);
    // Generic, so tables of differing lengths can be passed.
    auto add = [&] (const auto& list)
    {
        // Each Knob lives on the heap, so the slider and title it added to this panel keep their
        // addresses as the vector grows.
        for (const auto& settings : list)
            knobs.push_back (std::make_unique<Knob> (*this, tree, settings, lf));
    };
    // Any other kind gets the upward knobs, matching areaOf.
    if (kind == Kind::downward)
        add (downwardKnobs);
    else if (kind == Kind::centre)
        add (centreKnobs);
    else
        add (upwardKnobs);
}

void KnobPanel::resized()
{
    for (auto& knob : knobs)
        knob->place (area);
}

void KnobPanel::applyThemeColours()
{
    for (auto& knob : knobs)
        knob->applyThemeColours();
}

HelpTexts KnobPanel::help()
{
    HelpTexts texts;
    // Appends each knob's line after those already gathered, keeping table order.
    for (auto& knob : knobs)
        texts = joined ({ texts, knob->help() });
    return texts;
}
