#include "ScrollingPicture.h"
#include "DevicePixels.h"

#include <cstring>

namespace
{
const juce::PixelARGB& argbAt (const juce::Image::BitmapData& data, int x, int y)
{
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
}

// Copies the pixels of 'area' of one image to 'at' in another of the same format.
void copyPixels (const juce::Image& from, juce::Rectangle<int> area, juce::Image& to, juce::Point<int> at)
{
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData src (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData dst (to, at.x, at.y, area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (dst.getLinePointer (y), src.getLinePointer (y), (size_t) (area.getWidth() * src.pixelStride));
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
    offset = 0;
    ensureSize (traces, juce::Image::ARGB, backdrop.getWidth(), backdrop.getHeight());
    drawColumns (backdrop, area, painter);
    ensureSize (shown, juce::Image::RGB, opaque.getWidth(), opaque.getHeight());
    valid = true;
    shownCurrent = patchesCurrent = false;
}

void ScrollingPicture::scroll (int by, int from, const juce::Image& backdrop, const Painter& painter)
{
    by = juce::jlimit (0, area.getWidth(), by);
    const auto columns = area.withLeft (juce::jlimit (area.getX(), area.getRight() - by, from));
    offset = (offset + by) % area.getWidth(); // the columns that left on the left come back on the right
    drawColumns (backdrop, columns, painter);
    // Columns moved out of where the glass is not one colour along the rows get it afresh.
    if (shownCurrent)
        blendGlass (traces, shown, opaque.withLeft (juce::jmin (columns.getX(), uniform.getRight() - by)), true);
    patchesCurrent = false;
}

void ScrollingPicture::show (const juce::RectangleList<int>& patches, const Painter& overlay, const Placer& place)
{
    if (! shownCurrent)
    {
        blendGlass (traces, shown, opaque, true);
        shownCurrent = true;
    }
    forEachPiece (opaque, [&] (juce::Rectangle<int> stored, juce::Rectangle<int> shownAt)
    {
        place (shown.getClippedImage (stored - opaque.getPosition()), shownAt.getPosition());
    });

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
            forEachPiece (r, [&] (juce::Rectangle<int> stored, juce::Rectangle<int> at) { copyPixels (traces, stored, work, at.getPosition()); });
        // Unclipped: only the patches of 'work' are ever shown, and a clip of many rectangles
        // costs the renderer more than the drawing it saves.
        {
            juce::Graphics g (work);
            overlay (g);
        }
        for (auto r : all)
            blendGlass (work, patchShown, r.getIntersection (opaque), false);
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

void ScrollingPicture::forEachPiece (juce::Rectangle<int> columns, const std::function<void (juce::Rectangle<int>, juce::Rectangle<int>)>& f) const
{
    const int width = area.getWidth();
    const int start = (columns.getX() - area.getX() + offset) % width;
    const int first = juce::jmin (columns.getWidth(), width - start);
    f (columns.withX (area.getX() + start).withWidth (first), columns.withWidth (first));
    if (first < columns.getWidth())
        f (columns.withX (area.getX()).withWidth (columns.getWidth() - first), columns.withTrimmedLeft (first));
}

void ScrollingPicture::drawColumns (const juce::Image& backdrop, juce::Rectangle<int> columns, const Painter& painter)
{
    forEachPiece (columns, [&] (juce::Rectangle<int> stored, juce::Rectangle<int> at)
    {
        copyPixels (backdrop, at, traces, stored.getPosition());
        juce::Graphics g (traces);
        g.reduceClipRegion (stored);
        g.setOrigin (stored.getPosition() - at.getPosition()); // whole pixels: the same drawing, moved
        painter (g);
    });
}

void ScrollingPicture::blendGlass (const juce::Image& from, juce::Image& to, juce::Rectangle<int> region, bool inRing) const
{
    region = region.getIntersection (opaque);
    if (region.isEmpty())
        return;
    if (inRing)
    {
        forEachPiece (region, [&] (juce::Rectangle<int> stored, juce::Rectangle<int> at) { blendGlass (from, to, at, stored.getPosition()); });
        return;
    }
    blendGlass (from, to, region, region.getPosition());
}

void ScrollingPicture::blendGlass (const juce::Image& from, juce::Image& to, juce::Rectangle<int> region, juce::Point<int> stored) const
{
    const juce::Image::BitmapData src (from, stored.x, stored.y, region.getWidth(), region.getHeight());
    const juce::Image::BitmapData over (glassPixels, region.getX() - opaque.getX(), region.getY() - opaque.getY(), region.getWidth(),
                                        region.getHeight());
    juce::Image::BitmapData dst (to, stored.x - opaque.getX(), stored.y - opaque.getY(), region.getWidth(), region.getHeight(),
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
