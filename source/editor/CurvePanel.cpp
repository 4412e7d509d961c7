/*
 * Builds the transfer-curve inset and its CURVE switch from the parameter tree. The constructor
 * wires the switch to flip the shared shown flag, then draws the curve once and applies the flag.
 * updateCurve rebuilds the static curve from two gain computers, and showOperatingPoint places the
 * dot from the meter feed while the inset is visible. The flag belongs to the caller, so
 * showOrHide reads it rather than the button's own state. shapesCurve lets a caller decide whether
 * a parameter change needs updateCurve.
 */
#include "CurvePanel.h"
#include "CurrentValue.h"
#include "Layout.h"
#include "engine/GainComputer.h"
#include "engine/LevelDetector.h"
#include "engine/StaticCurve.h"
#include "parameters/ParameterTable.h"
#include "visuals/ControlRole.h"

namespace
{
// Every parameter the static curve is drawn from.
constexpr const char* curveParameters[] = { ParamIDs::target,        ParamIDs::range,       ParamIDs::downwardRatio, ParamIDs::downwardKnee,
                                            ParamIDs::upwardRatio,   ParamIDs::upwardKnee,  ParamIDs::upwardFloor,   ParamIDs::makeup,
                                            ParamIDs::detectorMode };
} // namespace

CurvePanel::CurvePanel (juce::AudioProcessorValueTreeState& t, std::atomic<bool>& s) : tree (t), shown (s)
{
    setComponentID ("curvePanel");
    // The panel lets clicks through its empty space; only its children, here the switch, take
    // them.
    setInterceptsMouseClicks (false, true);
    view.setComponentID ("transferCurve");
    // The curve never takes the mouse, so hovering over the inset reaches whatever lies below it.
    view.setInterceptsMouseClicks (false, false);
    // Added hidden; showOrHide makes it visible only when the flag is set.
    addChildComponent (view);
    toggle.setComponentID ("curveButton");
    setRole (toggle, ControlRole::autoGain);
    // The button does not toggle itself: a click flips the shared flag and showOrHide copies it
    // back, so button, inset and flag always agree.
    toggle.setClickingTogglesState (false);
    toggle.onClick = [this]
    {
        shown = ! shown.load();
        showOrHide();
    };
    addAndMakeVisible (toggle);
    updateCurve();
    showOrHide();
}

void CurvePanel::resized()
{
    constexpr auto area = Layout::curvePanel;
    toggle.setBounds (Layout::within (area, Layout::curveButton));
    view.setBounds (Layout::within (area, Layout::curveInset));
}

void CurvePanel::showOrHide()
{
    toggle.setToggleState (shown.load(), juce::dontSendNotification);
    view.setVisible (shown.load());
}

bool CurvePanel::shapesCurve (const juce::String& id)
{
    // Compares string contents against each listed ID; any other ID, unknown ones included, gives
    // false.
    return std::any_of (std::begin (curveParameters), std::end (curveParameters), [&id] (const char* p) { return id == p; });
}

void CurvePanel::updateCurve()
{
    const float target = currentValue (tree, ParamIDs::target);
    // The lower threshold sits range below target, e.g. target -18 and range 12 give lower -30.
    const float lower = target - currentValue (tree, ParamIDs::range);
    const float floor = currentValue (tree, ParamIDs::upwardFloor);
    const float makeup = currentValue (tree, ParamIDs::makeup);
    // The mode is stored as a float, so it is rounded before it is compared with the peak index.
    const bool peak = juce::roundToInt (currentValue (tree, ParamIDs::detectorMode)) == LevelDetector::peak;
    // The downward computer has its threshold at target and the upward one at the lower threshold;
    // StaticCurve combines them with the floor and detector mode.
    GainComputer downward, upward;
    downward.setCurve (target, currentValue (tree, ParamIDs::downwardRatio), currentValue (tree, ParamIDs::downwardKnee));
    upward.setCurve (lower, currentValue (tree, ParamIDs::upwardRatio), currentValue (tree, ParamIDs::upwardKnee));
    // Maps an input level to an output level: input plus the combined static gain plus makeup.
    // Floor, lower threshold and target are passed alongside.
    view.setCurve ([&] (float in) { return in + StaticCurve::gainDb (upward, downward, floor, peak, in) + makeup; },
                   { floor, lower, target });
}

void CurvePanel::showOperatingPoint (const MeterFeed& feed)
{
    // While hidden nothing is computed, not even the makeup read.
    if (! view.isVisible())
        return;
    // Linear gains become dB with -1000 standing for silence, so a zero reading never gives minus
    // infinity.
    const float level = juce::Decibels::gainToDecibels (feed.detectorLevel.load (std::memory_order_relaxed), -1000.0f);
    const float gain = juce::Decibels::gainToDecibels (feed.appliedGain.load (std::memory_order_relaxed), -1000.0f);
    // The same sum the curve draws: e.g. -20 dB in, -4 dB applied gain and 2 dB makeup put the dot
    // at (-20, -22).
    view.setOperatingPoint (level, level + gain + currentValue (tree, ParamIDs::makeup));
}

HelpTexts CurvePanel::help()
{
    return { { &toggle, "Shows or hides the transfer curve: input level across, output level up, the dot where the audio is now" } };
}
