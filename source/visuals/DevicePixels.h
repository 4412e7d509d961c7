#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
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

// The pixels of 'area' of 'below' (opaque) with the glass pixels from 'glassAt' on blended on,
// exactly as the renderer blends one premultiplied pixel onto another, written without alpha (the
// result is opaque) into 'to' from 'at' on.
inline void blendGlassOnto (const juce::Image& below, juce::Rectangle<int> area, const juce::Image& glass, juce::Point<int> glassAt,
                            juce::Image& to, juce::Point<int> at)
{
    const int w = area.getWidth(), h = area.getHeight();
    const juce::Image::BitmapData from (below, area.getX(), area.getY(), w, h);
    const juce::Image::BitmapData over (glass, glassAt.x, glassAt.y, w, h);
    juce::Image::BitmapData dst (to, at.x, at.y, w, h, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        const auto* in = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
        const auto* pane = reinterpret_cast<const juce::PixelARGB*> (over.getLinePointer (y));
        auto* out = reinterpret_cast<juce::PixelRGB*> (dst.getLinePointer (y));
        for (int x = 0; x < w; ++x)
        {
            auto pixel = in[x];
            pixel.blend (pane[x]);
            out[x].set (pixel);
        }
    }
}

// Sets up a context on an image of the window's device pixels as the window's own paint sets up
// the one that paints 'component': each component's transform and position from the top level
// down, so that every coordinate goes through the same arithmetic and the pixels come out the
// same. With 'clipLikeTheWindow', also as the framework clips on the way: each component's bounds,
// less the opaque siblings in front of it (where a drawing's runs of pixels start depends on it).
inline void placeLikeOnScreen (juce::Graphics& g, const juce::Component& component, float deviceScale, bool clipLikeTheWindow)
{
    juce::Array<const juce::Component*> chain;
    for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
        chain.insert (0, c);
    float product = 1.0f;
    for (auto* c : chain)
        product *= std::sqrt (std::abs (c->getTransform().getDeterminant()));
    // Painted from a component that has a transform of its own, that transform is not applied.
    const bool skipFirst = ! chain.isEmpty() && chain.getFirst()->isTransformed() && std::abs (product - deviceScale) > 1.0e-4f;
    if (skipFirst)
        product /= std::sqrt (std::abs (chain.getFirst()->getTransform().getDeterminant()));
    if (std::abs (product - deviceScale) > 1.0e-4f)
        g.addTransform (juce::AffineTransform::scale (deviceScale / product));
    for (int i = 0; i < chain.size(); ++i)
    {
        auto* c = chain[i];
        if (c->isTransformed() && ! (skipFirst && i == 0))
            g.addTransform (c->getTransform());
        if (clipLikeTheWindow)
        {
            g.reduceClipRegion (c->getBounds());
            if (! c->isTransformed())
            {
                const auto* parent = c->getParentComponent();
                for (int j = parent->getIndexOfChildComponent (c) + 1; j < parent->getNumChildComponents(); ++j)
                {
                    const auto& sibling = *parent->getChildComponent (j);
                    if (sibling.isOpaque() && sibling.isVisible() && ! sibling.isTransformed())
                        g.excludeClipRegion (sibling.getBounds());
                }
            }
        }
        g.setOrigin (c->getPosition());
    }
}

// Sets 'g' (a component's context whose corner lands on device pixel 'origin' at 'scale') to copy
// images of device pixels exactly, and returns what draws one with its corner on device pixel 'at'.
inline auto placerOfDevicePixels (juce::Graphics& g, juce::Point<float> origin, float scale)
{
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality); // whole pixels: plain copies
    return [&g, origin, scale] (const juce::Image& pixels, juce::Point<int> at)
    {
        g.drawImageTransformed (pixels, juce::AffineTransform::translation ((float) at.x - origin.x, (float) at.y - origin.y).scaled (1.0f / scale));
    };
}

// The parts of 'outer' outside 'hole' (a rectangle within it): the rows above and below it, and
// the pieces left and right of it; some may be empty.
inline std::array<juce::Rectangle<int>, 4> aroundHole (juce::Rectangle<int> outer, juce::Rectangle<int> hole)
{
    return { outer.withBottom (hole.getY()), outer.withTop (hole.getBottom()), hole.withLeft (outer.getX()).withRight (hole.getX()),
             hole.withLeft (hole.getRight()).withRight (outer.getRight()) };
}
