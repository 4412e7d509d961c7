#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A scrolling graph's picture kept in the window's device pixels, so that a refresh moves what is
// already drawn and draws only the columns that came in. The backdrop must be the same in every
// column (it is shifted along with the traces), and the translucent glass laid over it the same
// along each row: then the glass blended onto a column moves with it too, and is blended only
// onto the new columns. What does not scroll lies between the traces and the glass, in small
// patches: what stays put (labels, dashed lines) is drawn once and laid over the traces passing
// under it, what moves (a readout) is drawn on every refresh.
class ScrollingPicture
{
public:
    // Draws into an image of the window's device pixels, already clipped to what it may touch.
    using Painter = std::function<void (juce::Graphics&)>;
    // Draws an image of device pixels with its corner on a device pixel of the window.
    using Placer = std::function<void (const juce::Image&, juce::Point<int>)>;

    // The rows of 'area' of 'backdrop' in which every pixel is opaque, if they are one run (else empty).
    static juce::Rectangle<int> opaqueRows (const juce::Image& backdrop, juce::Rectangle<int> area);

    // Takes the glass: its device pixels and the device pixel its corner lands on. False (and the
    // picture cannot be used) unless it covers 'opaque' with one colour along each row (but for a
    // few columns at the sides, which are then drawn in patches).
    bool useGlass (const juce::Image& glass, juce::Point<int> corner, int generation, juce::Rectangle<int> opaque);

    // Starts afresh over 'area' (device pixels of the window, 'opaque' the part of it in which the
    // backdrop is opaque): the backdrop's pixels with the traces painted on.
    void reset (const juce::Image& backdrop, juce::Rectangle<int> area, juce::Rectangle<int> opaque, const Painter& traces);
    // Moves everything 'by' device pixels left and paints the columns from 'from' (a device
    // column) to the right edge afresh: the backdrop's, with the traces painted on.
    void scroll (int by, int from, const juce::Image& backdrop, const Painter& traces);

    // What is drawn over the traces and under the glass, and the device pixels it may touch:
    // the part that stays where it is (drawn once, and laid over the traces that pass under
    // it), and all of it (drawn on every refresh within 'moving').
    struct Patches
    {
        juce::RectangleList<int> fixed, moving;
        Painter fixedOverlay, overlay;
    };
    // Draws the picture with its overlay. The parts of 'area' outside 'opaque' are drawn with
    // what moves, without glass.
    void show (const Patches& patches, const Placer& place);

    bool isValid() const noexcept { return valid; }
    void invalidate() noexcept { valid = false; }
    juce::Rectangle<int> getArea() const noexcept { return area; }
    juce::Rectangle<int> getOpaqueArea() const noexcept { return opaque; }

private:
    // Moving the picture turns a ring rather than moving its pixels: the picture's column x of
    // 'area' is kept in column area.x + (x - area.x + offset) mod width of 'traces' and 'shown'.
    int offset = 0;
    juce::Image traces;     // backdrop and traces, with alpha, over 'area' (a ring)
    juce::Image shown;      // 'traces' with the glass blended on, over 'opaque', without alpha (a ring)
    juce::Image backdropPixels;
    juce::Image work;       // 'traces' with the overlay painted on, in the patches
    juce::Image patchShown; // the patches with the glass blended on, over 'opaque'
    juce::Image fixedLayer; // the fixed overlay alone, with alpha
    juce::Image still;      // the fixed overlay on the backdrop with the glass on, over 'opaque'
    juce::Rectangle<int> area, opaque;
    juce::Image glassPixels;   // the glass over 'glassOver'
    juce::Rectangle<int> uniform; // the columns of 'opaque' where each row of it is one colour
    int glassGeneration = -1;
    juce::Point<int> glassCorner;
    juce::Rectangle<int> glassOver;
    bool valid = false, shownCurrent = false, patchesCurrent = false, stillCurrent = false;
    juce::RectangleList<int> stillFor, movingDrawn;

    // Calls f (where the ring keeps them, where they are in the picture) for the one or two
    // pieces a rectangle of the picture's columns is kept in.
    void forEachPiece (juce::Rectangle<int> columns, const std::function<void (juce::Rectangle<int>, juce::Rectangle<int>)>& f) const;
    // The backdrop's pixels with the traces painted on, in columns of the picture.
    void drawColumns (const juce::Image& backdrop, juce::Rectangle<int> columns, const Painter& traces);
    // 'to' (over 'opaque') from 'from' (over 'area') with the glass blended on, within 'region'
    // of the picture; both rings or neither (or one piece, kept from 'stored' on).
    void blendGlass (const juce::Image& from, juce::Image& to, juce::Rectangle<int> region, bool inRing) const;
    void blendGlass (const juce::Image& from, juce::Image& to, juce::Rectangle<int> region, juce::Point<int> stored) const;
    // 'fixedLayer' and 'still' for the fixed patches.
    void drawStill (const juce::RectangleList<int>& fixed, const Painter& fixedOverlay);
    // The fixed patch 'region' of the picture into 'patchShown': where no trace passes, the
    // still picture; elsewhere the traces with the fixed overlay and the glass blended on.
    void compose (juce::Rectangle<int> region);
};
