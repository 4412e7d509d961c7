#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a control is for, as far as its drawing goes. The section that makes a control gives it
// its role; the look-and-feel draws by the role, never by a control's name or text. A control
// given none is drawn plainly.
enum class ControlRole
{
    plain,       // a pill in the panel colour (the preset bar's and the dialogs' buttons); a knob in the accent
    downward,    // a knob of the downward stage: its arc and its value in the stage's colour
    upward,      // a knob of the upward stage
    choice,      // a button that steps through choices: its text alone, in the accent
    autoGain,    // AUTO and CURVE: lit in the caution colour while on
    bypass,      // BYPASS: lit in the warning colour while on
    themeSwitch, // the round switch with a sun or a moon
    valueBox,    // a label drawn as a value box (the status bar)
};

namespace ControlRoles
{
// The component property that holds the role.
inline const juce::Identifier& property()
{
    static const juce::Identifier id ("controlRole");
    return id;
}
} // namespace ControlRoles

inline void setRole (juce::Component& component, ControlRole role)
{
    component.getProperties().set (ControlRoles::property(), static_cast<int> (role));
}

inline ControlRole roleOf (const juce::Component& component)
{
    return static_cast<ControlRole> (static_cast<int> (component.getProperties().getWithDefault (ControlRoles::property(), 0)));
}
