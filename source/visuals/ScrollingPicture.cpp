#include "ScrollingPicture.h"
#include "DevicePixels.h"

#include <cstring>

namespace
{
const juce::PixelARGB& argbAt (const juce::Image::BitmapData& data, int x, int y)
{
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
}

// Copies the pixels of 'area' from one image to another of the same format.
void copyPixels (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData src (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData dst (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (dst.getLinePointer (y), src.getLinePointer (y), (size_t) (area.getWidth() * src.pixelStride));
}

// Moves each row of an image 'by' pixels to the left (the last 'by' pixels keep what they had).
void shiftLeft (juce::Image& image, juce::Rectangle<int> area, int by)
{
    if (by <= 0 || by >= area.getWidth())
        return;
    juce::Image::BitmapData data (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readWrite);
    for (int y = 0; y < area.getHeight(); ++y)
    {
        auto* line = data.getLinePointer (y);
        std::memmove (line, line + by * data.pixelStride, (size_t) ((area.getWidth() - by) * data.pixelStride));
    }
}

bool sameRectangles (const juce::RectangleList<int>& a, const juce::RectangleList<int>& b)
{
    if (a.getNumRectangles() != b.getNumRectangles())
        return false;
    for (int i = 0; i < a.getNumRectangles(); ++i)
        if (a.getRectangle (i) != b.getRectangle (i))
            return false;
    return true;
}

void ensureSize (juce::Image& image, juce::Image::PixelFormat format, int w, int h)
{
    if (image.isNull() || image.getFormat() != format || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (format, juce::jmax (1, w), juce::jmax (1, h), false);
}
} // namespace

juce::Rectangle<int> ScrollingPicture::opaqueRows (const juce::Image& backdrop, juce::Rectangle<int> area)
{
    area = area.getIntersection (backdrop.getBounds());
    if (area.isEmpty())
        return {};
    const juce::Image::BitmapData data (backdrop, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    auto rowIsOpaque = [&] (int y)
    {
        for (int x = 0; x < data.width; ++x)
            if (argbAt (data, x, y).getAlpha() != 0xff)
                return false;
        return true;
    };
    int top = 0, bottom = data.height;
    while (top < bottom && ! rowIsOpaque (top))
        ++top;
    while (bottom > top && ! rowIsOpaque (bottom - 1))
        --bottom;
    for (int y = top; y < bottom; ++y)
        if (! rowIsOpaque (y))
            return {};
    return area.withTop (area.getY() + top).withHeight (bottom - top);
}

bool ScrollingPicture::useGlass (const juce::Image& glass, juce::Point<int> corner, int generation, juce::Rectangle<int> over)
{
    if (generation == glassGeneration && corner == glassCorner && over == glassOver)
        return uniform.getWidth() > 0;
    glassGeneration = generation;
    glassCorner = corner;
    glassOver = over;
    uniform = {};
    shownCurrent = patchesCurrent = false;
    if (over.isEmpty() || ! glass.getBounds().contains (over - corner))
        return false;
    glassPixels = glass.getClippedImage (over - corner); // shares the pixels, which change only with the generation

    // The columns in which each row of the glass is one colour (the resampling can leave an
    // edge column that is not).
    const juce::Image::BitmapData data (glassPixels, 0, 0, over.getWidth(), over.getHeight());
    const int middle = data.width / 2;
    int left = 0, right = data.width;
    for (int y = 0; y < data.height; ++y)
    {
        const auto colour = argbAt (data, middle, y).getNativeARGB();
        for (int x = middle; x >= left; --x)
            if (argbAt (data, x, y).getNativeARGB() != colour)
                left = x + 1;
        for (int x = middle; x < right; ++x)
            if (argbAt (data, x, y).getNativeARGB() != colour)
                right = x;
    }
    if (right - left >= data.width / 2)
        uniform = over.withLeft (over.getX() + left).withRight (over.getX() + right);
    return uniform.getWidth() > 0;
}

void ScrollingPicture::reset (const juce::Image& backdrop, juce::Rectangle<int> newArea, juce::Rectangle<int> newOpaque, const Painter& painter)
{
    area = newArea;
    opaque = newOpaque;
    ensureSize (traces, juce::Image::ARGB, backdrop.getWidth(), backdrop.getHeight());
    copyBackdrop (backdrop, area);
    paint (traces, area, painter);
    ensureSize (shown, juce::Image::RGB, opaque.getWidth(), opaque.getHeight());
    valid = true;
    shownCurrent = patchesCurrent = false;
}

void ScrollingPicture::scroll (int by, int from, const juce::Image& backdrop, const Painter& painter)
{
    by = juce::jlimit (0, area.getWidth(), by);
    const auto columns = area.withLeft (juce::jlimit (area.getX(), area.getRight() - by, from));
    shiftLeft (traces, area, by);
    if (shownCurrent)
        shiftLeft (shown, opaque.withZeroOrigin(), by);
    copyBackdrop (backdrop, columns);
    paint (traces, columns, painter);
    // Columns moved out of where the glass is not one colour along the rows get it afresh.
    if (shownCurrent)
        blendGlass (traces, shown, opaque.withLeft (juce::jmin (columns.getX(), uniform.getRight() - by)));
    patchesCurrent = false;
}

void ScrollingPicture::show (const juce::RectangleList<int>& patches, const Painter& overlay, const Placer& place)
{
    if (! shownCurrent)
    {
        blendGlass (traces, shown, opaque);
        shownCurrent = true;
    }
    place (shown, opaque.getPosition());

    // The overlay's patches, and the partly covered rows at the edges (they have no glass here).
    juce::RectangleList<int> all (patches);
    all.clipTo (area);
    for (auto strip : aroundHole (area, opaque))
        if (! strip.isEmpty())
            all.add (strip);
    for (auto strip : aroundHole (opaque, uniform))
        if (! strip.isEmpty())
            all.add (strip);
    if (! patchesCurrent || ! sameRectangles (all, patchesDrawn))
    {
        ensureSize (work, juce::Image::ARGB, traces.getWidth(), traces.getHeight());
        ensureSize (patchShown, juce::Image::RGB, opaque.getWidth(), opaque.getHeight());
        for (auto r : all)
            copyPixels (traces, work, r);
        // Unclipped: only the patches of 'work' are ever shown, and a clip of many rectangles
        // costs the renderer more than the drawing it saves.
        paint (work, {}, overlay);
        for (auto r : all)
            blendGlass (work, patchShown, r.getIntersection (opaque));
        patchesDrawn = all;
        patchesCurrent = true;
    }
    for (auto r : all)
    {
        const auto inside = r.getIntersection (opaque);
        if (inside.isEmpty())
        {
            place (work.getClippedImage (r), r.getPosition());
            continue;
        }
        place (patchShown.getClippedImage (inside - opaque.getPosition()), inside.getPosition());
        for (auto part : aroundHole (r, inside))
            if (! part.isEmpty())
                place (work.getClippedImage (part), part.getPosition());
    }
}

void ScrollingPicture::copyBackdrop (const juce::Image& backdrop, juce::Rectangle<int> columns)
{
    copyPixels (backdrop, traces, columns);
}

void ScrollingPicture::paint (juce::Image& into, juce::Rectangle<int> columns, const Painter& painter) const
{
    juce::Graphics g (into);
    if (! columns.isEmpty())
        g.reduceClipRegion (columns);
    painter (g);
}

void ScrollingPicture::blendGlass (const juce::Image& from, juce::Image& to, juce::Rectangle<int> region) const
{
    region = region.getIntersection (opaque);
    if (region.isEmpty())
        return;
    const juce::Image::BitmapData src (from, region.getX(), region.getY(), region.getWidth(), region.getHeight());
    const juce::Image::BitmapData over (glassPixels, region.getX() - opaque.getX(), region.getY() - opaque.getY(), region.getWidth(),
                                        region.getHeight());
    juce::Image::BitmapData dst (to, region.getX() - opaque.getX(), region.getY() - opaque.getY(), region.getWidth(), region.getHeight(),
                                 juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < region.getHeight(); ++y)
    {
        const auto* in = reinterpret_cast<const juce::PixelARGB*> (src.getLinePointer (y));
        const auto* glass = reinterpret_cast<const juce::PixelARGB*> (over.getLinePointer (y));
        auto* out = reinterpret_cast<juce::PixelRGB*> (dst.getLinePointer (y));
        for (int x = 0; x < region.getWidth(); ++x)
        {
            auto pixel = in[x];
            pixel.blend (glass[x]); // exactly as the renderer blends the glass over the graph
            out[x].set (pixel);
        }
    }
}
