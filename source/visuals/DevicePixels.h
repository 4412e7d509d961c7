#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Where a component's top left corner lands in the device pixels of the window it is painted
// into, for a context whose total scale is 'deviceScale': the position within the top-level
// component, with the transforms on the way (the editor's scaling) replaced by that scale.
inline juce::Point<float> deviceOrigin (const juce::Component& component, float deviceScale)
{
    auto* top = component.getTopLevelComponent();
    float transformScale = 1.0f;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        transformScale *= std::sqrt (std::abs (c->getTransform().getDeterminant()));
    return top->getLocalPoint (&component, juce::Point<float>()) * (deviceScale / transformScale);
}
