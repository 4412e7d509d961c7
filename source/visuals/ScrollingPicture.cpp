/*
 * Keeps a scrolling graph as rings of device pixels: 'traces' holds the backdrop and traces over
 * 'area', 'shown' the same with the glass blended on over 'opaque', and a scroll only advances
 * 'offset' and paints the incoming columns. useGlass comes before show, since it finds the columns
 * where the glass is one colour along each row and marks every cached image stale. reset fills the
 * ring afresh, scroll turns it, and show places the ring's one or two pieces and then the overlay
 * patches. The patches are composed in the flat images 'work' (window coordinates) and
 * 'patchShown' (relative to 'opaque'), and are composed again only when a scroll or a changed
 * rectangle list calls for it.
 */
#include "ScrollingPicture.h"
#include "DevicePixels.h"

#include <cstring>

namespace
{
// Reads a pixel as ARGB whatever the image's format; its callers pass the backdrop and the glass,
// which must hold ARGB pixels for this to read them correctly.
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
    // One memcpy per row of the width times the source's pixel stride; the destination's stride is
    // taken to be the same, which is why both images must have the same format.
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (dst.getLinePointer (y), src.getLinePointer (y), (size_t) (area.getWidth() * src.pixelStride));
}

// Equal only when both lists hold the same rectangles in the same order, so an equal but reordered
// list counts as changed and forces a redraw.
bool sameRectangles (const juce::RectangleList<int>& a, const juce::RectangleList<int>& b)
{
    if (a.getNumRectangles() != b.getNumRectangles())
        return false;
    for (int i = 0; i < a.getNumRectangles(); ++i)
        if (a.getRectangle (i) != b.getRectangle (i))
            return false;
    return true;
}

// Reallocates only when the format or the size differs, at least 1 by 1, and leaves the new pixels
// uncleared.
void ensureSize (juce::Image& image, juce::Image::PixelFormat format, int w, int h)
{
    if (image.isNull() || image.getFormat() != format || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (format, juce::jmax (1, w), juce::jmax (1, h), false);
}
} // namespace

// Trims rows with any pixel below full alpha from the top and the bottom, then gives up if a
// non-opaque row remains between: for rows transparent, opaque, transparent, opaque, opaque, the
// trim keeps rows 1 to 4 and row 2 makes the result empty. With no opaque row at all the result
// has zero height.
juce::Rectangle<int> ScrollingPicture::opaqueRows (const juce::Image& backdrop, juce::Rectangle<int> area)
{
    // Clipped first, so the BitmapData never reaches past the backdrop.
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
    // While the glass and its placement are unchanged, nothing is redone and the earlier answer
    // stands.
    if (generation == glassGeneration && corner == glassCorner && over == glassOver)
        return uniform.getWidth() > 0;
    glassGeneration = generation;
    glassCorner = corner;
    glassOver = over;
    uniform = {};
    // New glass makes every blended image stale, so the next show blends the whole ring again and
    // redraws the patches; clearing 'uniform' makes each early return below report false.
    shownCurrent = patchesCurrent = stillCurrent = false;
    // 'over' is in window pixels and the glass's corner lands on 'corner', so in the glass's own
    // pixels it is over - corner; glass that does not cover all of it is refused.
    if (over.isEmpty() || ! glass.getBounds().contains (over - corner))
        return false;
    glassPixels = glass.getClippedImage (over - corner); // shares the pixels, which change only with the generation

    // The columns in which each row of the glass is one colour (the resampling can leave an
    // edge column that is not).
    const juce::Image::BitmapData data (glassPixels, 0, 0, over.getWidth(), over.getHeight());
    // In each row, scans outward from the middle column to the nearest pixel that differs from the
    // middle one; 'left' and 'right' only ever narrow, so the result is the run around the middle
    // that is one colour in every row. Once a mismatch moves 'left' to x + 1 the leftward loop
    // ends, and likewise for 'right'.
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
    // Accepted only when the run spans at least half the width: for a width of 100, mismatches at
    // columns 1 and 98 leave columns 2 to 97 (96 columns), accepted; show draws the columns
    // outside it as fixed patches.
    if (right - left >= data.width / 2)
        uniform = over.withLeft (over.getX() + left).withRight (over.getX() + right);
    return uniform.getWidth() > 0;
}

void ScrollingPicture::reset (const juce::Image& backdrop, juce::Rectangle<int> newArea, juce::Rectangle<int> newOpaque, const Painter& painter)
{
    area = newArea;
    opaque = newOpaque;
    // The ring starts unturned; 'traces' is sized to the whole backdrop so it is addressed in
    // window pixels, while 'shown' covers only 'opaque' and is filled by the next show, which the
    // cleared flags force.
    offset = 0;
    backdropPixels = backdrop;
    ensureSize (traces, juce::Image::ARGB, backdrop.getWidth(), backdrop.getHeight());
    drawColumns (backdrop, area, painter);
    ensureSize (shown, juce::Image::RGB, opaque.getWidth(), opaque.getHeight());
    valid = true;
    shownCurrent = patchesCurrent = stillCurrent = false;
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
    // The traces under the patches have moved, so show must compose them again.
    patchesCurrent = false;
}

void ScrollingPicture::show (const Patches& patches, const Placer& place)
{
    // After reset or new glass the whole ring is blended once; later scrolls keep it current
    // column by column.
    if (! shownCurrent)
    {
        blendGlass (traces, shown, opaque, true);
        shownCurrent = true;
    }
    // The ring is placed in its one or two pieces where they appear; the addressing of 'shown'
    // relies on 'opaque' spanning the same columns as 'area', since forEachPiece works on area's
    // columns.
    forEachPiece (opaque, [&] (juce::Rectangle<int> stored, juce::Rectangle<int> shownAt)
    {
        place (shown.getClippedImage (stored - opaque.getPosition()), shownAt.getPosition());
    });

    // The fixed part of the overlay, and the columns at the sides where the glass is not one
    // colour along its rows; then what moves, and the partly covered rows at the edges (they
    // have no glass here).
    juce::RectangleList<int> fixed (patches.fixed), moving (patches.moving);
    // Fixed patches carry the glass, so they stay within 'opaque'; moving ones may reach the rows
    // of 'area' outside it, which are taken glassless from 'work'.
    fixed.clipTo (opaque);
    for (auto strip : aroundHole (opaque, uniform))
        if (! strip.isEmpty())
            fixed.add (strip);
    moving.clipTo (area);
    for (auto strip : aroundHole (area, opaque))
        if (! strip.isEmpty())
            moving.add (strip);
    ensureSize (work, juce::Image::ARGB, traces.getWidth(), traces.getHeight());
    ensureSize (patchShown, juce::Image::RGB, opaque.getWidth(), opaque.getHeight());
    // 'still' and 'fixedLayer' depend only on the fixed rectangles and their overlay, so they are
    // redrawn when that list changes or after new glass, and redrawing them makes the composed
    // patches stale too.
    if (! stillCurrent || ! sameRectangles (fixed, stillFor))
    {
        drawStill (fixed, patches.fixedOverlay);
        stillFor = fixed;
        stillCurrent = true;
        patchesCurrent = false;
    }
    // Composed again after a scroll, a redraw of the stills or a change of the moving rectangles;
    // otherwise the patches from the last call, overlay included, are placed again unchanged.
    if (! patchesCurrent || ! sameRectangles (moving, movingDrawn))
    {
        // Fixed patches are composed first, so where a moving patch overlaps one, its blend below
        // overwrites the fixed result in 'patchShown'.
        for (auto r : fixed)
            compose (r);
        // Each moving rectangle's traces are copied out of the ring to where they appear in the
        // flat 'work', and the overlay is then painted over them, clipped to the moving
        // rectangles.
        for (auto r : moving)
            forEachPiece (r, [&] (juce::Rectangle<int> stored, juce::Rectangle<int> at) { copyPixels (traces, stored, work, at.getPosition()); });
        {
            juce::Graphics g (work);
            g.reduceClipRegion (moving);
            patches.overlay (g);
        }
        // Only the part inside 'opaque' gets the glass; the rest of a moving rectangle is placed
        // straight from 'work'.
        for (auto r : moving)
            blendGlass (work, patchShown, r.getIntersection (opaque), false);
        movingDrawn = moving;
        patchesCurrent = true;
    }
    // Fixed patches are placed before moving ones, so the moving ones lie on top where they
    // overlap.
    for (auto r : fixed)
        place (patchShown.getClippedImage (r - opaque.getPosition()), r.getPosition());
    for (auto r : moving)
    {
        const auto inside = r.getIntersection (opaque);
        // A moving rectangle wholly outside 'opaque' (a band of rows above or below it) comes
        // straight from 'work'; one that straddles the edge is split into its glassed inside and
        // the glassless parts around it.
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

void ScrollingPicture::drawStill (const juce::RectangleList<int>& fixed, const Painter& fixedOverlay)
{
    // The fixed overlay alone (to lay over moving traces), and drawn on the backdrop with the
    // glass on, as the window draws it where no trace passes.
    ensureSize (fixedLayer, juce::Image::ARGB, traces.getWidth(), traces.getHeight());
    // Only 'area' is cleared, so there the fixed overlay lies on transparent pixels; compose
    // blends this layer onto the traces that pass under it.
    fixedLayer.clear (area);
    {
        juce::Graphics g (fixedLayer);
        fixedOverlay (g);
    }
    // In 'work' the fixed rectangles get the backdrop with the overlay painted straight on it, as
    // the window shows it where no trace passes; show overwrites the moving rectangles of 'work'
    // from 'traces' afterwards.
    for (auto r : fixed)
        copyPixels (backdropPixels, r, work, r.getPosition());
    {
        juce::Graphics g (work);
        fixedOverlay (g);
    }
    ensureSize (still, juce::Image::RGB, opaque.getWidth(), opaque.getHeight());
    // 'still' keeps that picture with the glass on, relative to 'opaque', for compose to copy.
    for (auto r : fixed)
        blendGlass (work, still, r, false);
}

void ScrollingPicture::compose (juce::Rectangle<int> region)
{
    // Each piece is read from 'traces' where the ring keeps it, but from the backdrop, the fixed
    // layer, the glass and 'still' where it appears, since those do not scroll; the backdrop being
    // the same in every column is what lets the two backdrop pixels be compared.
    forEachPiece (region, [&] (juce::Rectangle<int> stored, juce::Rectangle<int> at)
    {
        const int w = at.getWidth(), h = at.getHeight();
        const auto inside = at - opaque.getPosition();
        const juce::Image::BitmapData moved (traces, stored.getX(), stored.getY(), w, h);
        const juce::Image::BitmapData below (backdropPixels, at.getX(), at.getY(), w, h);
        const juce::Image::BitmapData over (fixedLayer, at.getX(), at.getY(), w, h);
        const juce::Image::BitmapData glass (glassPixels, inside.getX(), inside.getY(), w, h);
        const juce::Image::BitmapData without (still, inside.getX(), inside.getY(), w, h);
        juce::Image::BitmapData out (patchShown, inside.getX(), inside.getY(), w, h, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
        {
            const auto* t = reinterpret_cast<const juce::PixelARGB*> (moved.getLinePointer (y));
            const auto* b = reinterpret_cast<const juce::PixelARGB*> (below.getLinePointer (y));
            const auto* o = reinterpret_cast<const juce::PixelARGB*> (over.getLinePointer (y));
            const auto* g = reinterpret_cast<const juce::PixelARGB*> (glass.getLinePointer (y));
            const auto* s = reinterpret_cast<const juce::PixelRGB*> (without.getLinePointer (y));
            auto* d = reinterpret_cast<juce::PixelRGB*> (out.getLinePointer (y));
            for (int x = 0; x < w; ++x)
            {
                // No trace here: the window's own pixel. Else the overlay and the glass blended on.
                if (t[x].getNativeARGB() == b[x].getNativeARGB())
                {
                    // A trace pixel equal to the backdrop pixel means no trace passes there, and
                    // 'still' gives the pixel with the overlay painted directly on the backdrop
                    // and the glass on.
                    d[x] = s[x];
                    continue;
                }
                // Otherwise the overlay and then the glass are blended onto the trace pixel, in
                // the order they lie, and the alpha is dropped on writing RGB.
                auto pixel = t[x];
                pixel.blend (o[x]);
                pixel.blend (g[x]);
                d[x].set (pixel);
            }
        }
    });
}

void ScrollingPicture::forEachPiece (juce::Rectangle<int> columns, const std::function<void (juce::Rectangle<int>, juce::Rectangle<int>)>& f) const
{
    const int width = area.getWidth();
    // Picture column c is kept at area.x + (c - area.x + offset) mod width, and a rectangle that
    // runs past the ring's end is split there. With area at x 100, width 400, offset 390 and
    // columns 100 to 119: start is 390 and first 10, so columns 100 to 109 are kept at 490 to 499
    // and 110 to 119 at 100 to 109. 'columns' must lie within area's columns.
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
        // The backdrop is read where the columns appear and stored where the ring keeps them;
        // shifting the origin by stored - at lets the painter draw in window coordinates and still
        // land in the ring, and the clip keeps it to this piece.
        copyPixels (backdrop, at, traces, stored.getPosition());
        juce::Graphics g (traces);
        g.reduceClipRegion (stored);
        g.setOrigin (stored.getPosition() - at.getPosition()); // whole pixels: the same drawing, moved
        painter (g);
    });
}

void ScrollingPicture::blendGlass (const juce::Image& from, juce::Image& to, juce::Rectangle<int> region, bool inRing) const
{
    // Clipped to 'opaque', the only rows with glass and with room in 'to'. For rings each piece is
    // read and written where it is kept but blended with the glass where it appears; otherwise the
    // region is its own stored position.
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
    // The glass is indexed by the picture's position relative to 'opaque', since it does not
    // scroll, while 'from' is read at 'stored' in window pixels and 'to' is written at 'stored'
    // relative to 'opaque'.
    blendGlassOnto (from, region.withPosition (stored), glassPixels, region.getPosition() - opaque.getPosition(), to,
                    stored - opaque.getPosition());
}
