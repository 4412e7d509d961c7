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

// The area of an image with alpha whose pixels are all opaque, as an image without alpha: drawn
// onto the window it gives the same pixels (blending an opaque pixel gives that pixel), and
// copying costs less than blending.
inline juce::Image opaqueCopy (juce::Image& source, juce::Rectangle<int> area)
{
    juce::Image copy (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const juce::Image::BitmapData from (source, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (copy, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            to.setPixelColour (x, y, from.getPixelColour (x, y));
    return copy;
}
