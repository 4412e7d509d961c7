#include "KnobShadowLayer.h"
#include "DevicePixels.h"

#include <algorithm>
#include <cmath>

bool KnobShadowLayer::Placed::operator== (const Placed& o) const noexcept
{
    return placement == o.placement && origin == o.origin && bounds == o.bounds && area == o.area && pixels == o.pixels;
}

namespace
{
// The framework's clip of a component's obscured regions, before its own paint: opaque children
// (and opaque children of see-through ones) are cut out of the clip.
bool clipObscured (const juce::Component& c, juce::Graphics& g, juce::Rectangle<int> clip, juce::Point<int> delta)
{
    bool clipped = false;
    for (int i = c.getNumChildComponents(); --i >= 0;)
    {
        const auto& child = *c.getChildComponent (i);
        if (! child.isVisible() || child.isTransformed())
            continue;
        const auto inside = clip.getIntersection (child.getBounds());
        if (inside.isEmpty())
            continue;
        if (child.isOpaque() && child.getAlpha() >= 1.0f)
        {
            g.excludeClipRegion (inside + delta);
            clipped = true;
        }
        else
            clipped |= clipObscured (child, g, inside - child.getPosition(), child.getPosition() + delta);
    }
    return clipped;
}
// The smallest rectangle within 'area' holding every pixel that is not transparent black:
// blending one of those changes nothing, so they need not be copied.
juce::Rectangle<int> opaqueBounds (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    int left = area.getWidth(), right = -1, topRow = area.getHeight(), bottom = -1;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getARGB() != 0)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                topRow = std::min (topRow, y);
                bottom = std::max (bottom, y);
            }
    if (right < 0)
        return {};
    return juce::Rectangle<int> (left, topRow, right - left + 1, bottom - topRow + 1) + area.getPosition();
}
} // namespace

bool KnobShadowLayer::draw (juce::Graphics& g, const juce::Component& component, const juce::Image& shadow,
                            const juce::AffineTransform& placement, juce::Rectangle<float> coveredNext)
{
    const auto* top = component.getTopLevelComponent();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    float transformScale = 1.0f;
    for (const auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (c->getComponentEffect() != nullptr || c->getCachedComponentImage() != nullptr || (c != top && c->getAlpha() < 1.0f))
            return false;
        if (c != top)
            transformScale *= std::sqrt (std::abs (c->getTransform().getDeterminant()));
    }
    // Only in the window's own context (no scale but the components'), and only where the shadow
    // would be resampled at all.
    if (std::abs (scale - transformScale) > 1.0e-5f * scale || std::abs (scale - 1.0f) < 1.0e-5f)
        return false;

    if (top != window || layer.getWidth() != top->getWidth() || layer.getHeight() != top->getHeight())
    {
        release();
        window = top;
        layer = juce::Image (juce::Image::ARGB, juce::jmax (1, top->getWidth()), juce::jmax (1, top->getHeight()), true);
    }

    const auto origin = deviceOrigin (component, scale);
    const auto area = juce::Rectangle<float> (origin.x, origin.y, (float) component.getWidth() * scale, (float) component.getHeight() * scale)
                          .getSmallestIntegerContainer()
                          .expanded (1)
                          .getIntersection (layer.getBounds());
    if (area.isEmpty())
        return false;
    const Placed wanted { placement, origin, top->getLocalArea (&component, component.getLocalBounds()), area, shadow.getPixelData().get() };

    auto found = placed.find (&component);
    if (found == placed.end() || ! (found->second == wanted))
    {
        // Each shadow keeps to its own component's pixels; where two might meet, draw directly.
        for (const auto& [other, where] : placed)
            if (other != &component && where.area.intersects (area))
                return false;
        if (found != placed.end())
            layer.clear (found->second.area);
        layer.clear (area);
        render (component, scale, shadow, placement);
        found = placed.insert_or_assign (&component, wanted).first;
        found->second.drawn = opaqueBounds (layer, area);
    }
    const auto drawn = found->second.drawn;
    if (drawn.isEmpty())
        return true;

    // The device pixels wholly inside the area painted over next, a pixel in from its edge.
    const auto covered = coveredNext * scale + origin;
    const auto hole = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (covered.getX()) + 1, (int) std::ceil (covered.getY()) + 1,
                                                                (int) std::floor (covered.getRight()) - 1, (int) std::floor (covered.getBottom()) - 1)
                          .getIntersection (drawn);

    // The layer's pixels onto the same device pixels: whole-pixel translations, placed a 64th of a
    // pixel right and low so that rounding cannot leave them short of their pixels.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    auto copy = [&] (juce::Rectangle<int> piece)
    {
        if (piece.isEmpty())
            return;
        constexpr float hair = 1.0f / 64.0f;
        const auto to = juce::AffineTransform::scale (1.0f / scale)
                            .translated (((float) piece.getX() + hair - origin.x) / scale, ((float) piece.getY() + hair - origin.y) / scale);
        g.drawImageTransformed (layer.getClippedImage (piece), to, false);
    };
    if (hole.isEmpty())
        copy (drawn);
    else
        for (auto piece : aroundHole (drawn, hole))
            copy (piece);
    ++copied;
    return true;
}

// The framework's steps from the top-level component down to this one, as it paints the window,
// then the component's own obscured regions cut out of the clip.
void KnobShadowLayer::render (const juce::Component& component, float scale, const juce::Image& shadow,
                              const juce::AffineTransform& placement)
{
    juce::Graphics lg (layer);
    placeLikeOnScreen (lg, component, scale, true);
    clipObscured (component, lg, lg.getClipBounds(), {});
    lg.setOpacity (1.0f);
    lg.drawImageTransformed (shadow, placement, false);
    ++rendered;
}

void KnobShadowLayer::release()
{
    layer = juce::Image();
    window = nullptr;
    placed.clear();
}
