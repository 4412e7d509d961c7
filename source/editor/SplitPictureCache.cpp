#include "SplitPictureCache.h"
#include "visuals/DevicePixels.h"

#include <cmath>

namespace
{
// Resampling leaves a thin translucent edge at the sides; wider than this, a row counts as
// translucent as a whole.
constexpr int maximumEdge = 4;

// The translucent pixels at each end of a row, or -1 when it has any inside.
std::pair<int, int> translucentEnds (const juce::Image::BitmapData& data, int y)
{
    auto opaque = [&] (int x) { return data.getPixelColour (x, y).getAlpha() == 0xff; };
    int left = 0;
    while (left < data.width && ! opaque (left))
        ++left;
    int right = 0;
    while (right < data.width - left && ! opaque (data.width - 1 - right))
        ++right;
    for (int x = left; x < data.width - right; ++x)
        if (! opaque (x))
            return { -1, -1 };
    return { left, right };
}

} // namespace

// Drawn as the framework's own cache draws it: the component painted into an image of its size
// times the device scale, over transparent black.
void SplitPictureCache::render (float scale, juce::Rectangle<int> imageBounds)
{
    image = juce::Image (juce::Image::ARGB, juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()), true);
    {
        juce::Graphics imG (image);
        auto& lg = imG.getInternalContext();
        lg.addTransform (juce::AffineTransform::scale (scale));
        lg.setFill (juce::Colours::transparentBlack);
        lg.fillRect (owner.getLocalBounds(), true);
        lg.setFill (juce::Colours::black);
        owner.paintEntireComponent (imG, true);
    }

    // Rows opaque but for a thin edge at the sides; the widest such edges.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const int w = data.width;
    std::vector<bool> opaqueRow ((size_t) data.height);
    int left = 0, right = 0;
    for (int y = 0; y < data.height; ++y)
    {
        const auto [l, r] = translucentEnds (data, y);
        opaqueRow[(size_t) y] = l >= 0 && l <= maximumEdge && r <= maximumEdge && l + r < w;
        if (opaqueRow[(size_t) y])
        {
            left = std::max (left, l);
            right = std::max (right, r);
        }
    }

    pieces.clear();
    auto blended = [this] (juce::Rectangle<int> area)
    {
        if (! area.isEmpty())
            pieces.push_back ({ area.getPosition(), image.getClippedImage (area) });
    };
    for (int start = 0; start < data.height;)
    {
        const bool opaque = opaqueRow[(size_t) start];
        int end = start + 1;
        while (end < data.height && opaqueRow[(size_t) end] == opaque)
            ++end;
        const int h = end - start;
        if (opaque && left + right < w)
        {
            blended ({ 0, start, left, h });
            pieces.push_back ({ { left, start }, opaqueCopy (image, { left, start, w - left - right, h }) });
            blended ({ w - right, start, right, h });
        }
        else
            blended ({ 0, start, w, h });
        start = end;
    }
    valid = true;
    ++renders;
}

int SplitPictureCache::opaquePixels() const noexcept
{
    int n = 0;
    for (const auto& piece : pieces)
        if (piece.pixels.getFormat() == juce::Image::RGB)
            n += piece.pixels.getWidth() * piece.pixels.getHeight();
    return n;
}

void SplitPictureCache::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto compBounds = owner.getLocalBounds();
    const auto imageBounds = compBounds * scale;
    if (! valid || image.getBounds() != imageBounds.withZeroOrigin())
        render (scale, imageBounds);

    const float sx = (float) compBounds.getWidth() / (float) image.getWidth();
    const float sy = (float) compBounds.getHeight() / (float) image.getHeight();
    // The first piece lands where the framework's cache puts the whole image. Another is placed
    // a 64th of a device pixel right and low, so that rounding can only leave it a hair past its
    // pixel, never before: the renderer then still takes it for a plain copy to whole pixels,
    // not a resampling.
    auto at = [&] (juce::Point<int> p)
    {
        const auto placed = juce::AffineTransform::scale (sx, sy);
        if (p.isOrigin())
            return placed;
        constexpr float hair = 1.0f / 64.0f;
        return placed.translated (((float) p.x + hair) / scale, ((float) p.y + hair) / scale);
    };

    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    // The pieces come out as the whole would only where the renderer copies whole pixels: the
    // size in device pixels a whole number (within its tolerance) and the corner on a pixel.
    // Elsewhere the image is resampled, and so drawn in one piece, as the framework would.
    juce::Point<int> corner;
    if (! landsOnWholePixels (scale, corner))
    {
        g.drawImageTransformed (image, at ({}), false);
        return;
    }
    // Translucent pieces skip what was already blended below; opaque ones are copied whole.
    const auto skip = blendedBelow - corner;
    for (const auto& piece : pieces)
    {
        const auto area = piece.pixels.getBounds() + piece.position;
        if (piece.pixels.getFormat() == juce::Image::RGB || ! area.intersects (skip))
        {
            g.drawImageTransformed (piece.pixels, at (piece.position), false);
            continue;
        }
        for (auto part : aroundHole (area, area.getIntersection (skip)))
            if (! part.isEmpty())
                g.drawImageTransformed (image.getClippedImage (part), at (part.getPosition()), false);
    }
}

bool SplitPictureCache::landsOnWholePixels (float scale, juce::Point<int>& corner) const
{
    const auto compBounds = owner.getLocalBounds();
    const float sx = (float) compBounds.getWidth() / (float) image.getWidth();
    const float sy = (float) compBounds.getHeight() / (float) image.getHeight();
    const auto origin = deviceOrigin (owner, scale);
    auto whole = [] (float v) { return std::abs (v - std::round (v)) < 1.0f / 64.0f; };
    corner = { juce::roundToInt (origin.x), juce::roundToInt (origin.y) };
    return std::abs (sx * scale - 1.0f) <= 0.002f && std::abs (sy * scale - 1.0f) <= 0.002f && whole (origin.x) && whole (origin.y);
}

const juce::Image* SplitPictureCache::wholePixelPicture (float scale, juce::Point<int>& corner) const
{
    const auto imageBounds = owner.getLocalBounds() * scale;
    if (! valid || image.getBounds() != imageBounds.withZeroOrigin() || owner.getAlpha() < 1.0f || ! landsOnWholePixels (scale, corner))
        return nullptr;
    return &image;
}

bool SplitPictureCache::invalidateAll()
{
    valid = false;
    return true;
}

void SplitPictureCache::releaseResources()
{
    image = juce::Image();
    pieces.clear();
    valid = false;
}
