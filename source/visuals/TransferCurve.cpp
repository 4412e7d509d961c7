/*
 * Draws a graph of output level against input level. The rounded panel, a 12 dB grid, the dashed
 * unity diagonal, dashed vertical marks, the axis labels and the curve are rendered once into
 * 'picture' at the context's device scale, and only the operating-point dot is drawn live over it.
 * setCurve samples the given function and drops the picture only when the samples or marks
 * changed, and setOperatingPoint repaints just the dot's old and new boxes.
 */
#include "TransferCurve.h"
#include "VantorelLookAndFeel.h"

namespace
{
constexpr float dotRadius = 4.5f;
// Both axes share this range, inclusive at both ends; a point outside it has no dot.
bool inView (float dB) { return dB >= TransferCurve::lowestDb && dB <= TransferCurve::highestDb; }
} // namespace

void TransferCurve::setCurve (const std::function<float (float)>& outputDbFor, std::vector<float> newMarks)
{
    std::vector<juce::Point<float>> points;
    points.reserve (pointCount);
    for (int i = 0; i < pointCount; ++i)
    {
        // Evenly spaced inputs from lowestDb at i = 0 to highestDb at i = pointCount - 1, so
        // pointCount must be at least 2.
        const float in = lowestDb + (highestDb - lowestDb) * (float) i / (float) (pointCount - 1);
        points.push_back ({ in, outputDbFor (in) });
    }
    // Every sample and mark is compared exactly: an unchanged curve keeps the cached picture and
    // causes no repaint.
    if (points == curve && newMarks == marks)
        return;
    curve = std::move (points);
    marks = std::move (newMarks);
    // A null picture makes the next paint draw it again.
    picture = {};
    repaint();
}

juce::Point<float> TransferCurve::positionOf (juce::Point<float> dB) const noexcept
{
    // Both axes map the same dB range onto the bounds inset by 6 pixels, with output rising
    // upward: lowestDb lands on the inset's left or bottom edge, highestDb on its right or top,
    // and the middle of the range on its centre. Levels outside the range map outside the inset.
    const auto area = getLocalBounds().toFloat().reduced (6.0f);
    const auto x = (dB.x - lowestDb) / (highestDb - lowestDb), y = (dB.y - lowestDb) / (highestDb - lowestDb);
    return { area.getX() + x * area.getWidth(), area.getBottom() - y * area.getHeight() };
}

juce::Rectangle<int> TransferCurve::dotArea (juce::Point<float> dB) const
{
    if (! inView (dB.x) || ! inView (dB.y))
        return {};
    // A box 4 pixels wider than the dot's 9-pixel diameter, rounded out to whole pixels, so that a
    // repaint covers the 1-pixel outline and its antialiasing; empty while the dot is out of view.
    return juce::Rectangle<float> (dotRadius * 2.0f + 4.0f, dotRadius * 2.0f + 4.0f).withCentre (positionOf (dB)).getSmallestIntegerContainer();
}

void TransferCurve::setOperatingPoint (float inputDb, float outputDb)
{
    const juce::Point<float> now { inputDb, outputDb };
    if (now == dot)
        return;
    // The old box is repainted so the dot vanishes there and the new one so it appears; an
    // out-of-view position has an empty box.
    repaint (dotArea (dot));
    dot = now;
    repaint (dotArea (dot));
}

void TransferCurve::drawPicture (float scale)
{
    const auto& p = VantorelLookAndFeel::paletteOf (*this);
    // Sized in device pixels (at least 1 by 1) and cleared, so the corners outside the translucent
    // rounded background stay transparent; the scale transform lets everything else draw in
    // component coordinates.
    picture = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                           juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), true);
    pictureScale = scale;
    juce::Graphics g (picture);
    g.addTransform (juce::AffineTransform::scale (scale));
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (p.graphBackground.withAlpha (0.92f));
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (p.graphGrid);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 8.0f, 1.0f);

    // A grid every 12 dB, the unity line, and the marks.
    for (float level = -48.0f; level <= 0.0f; level += 12.0f)
    {
        // The grid is drawn in the border's colour, still set, with lines at -48, -36, -24, -12
        // and 0 dB on both axes.
        const auto a = positionOf ({ level, lowestDb }), b = positionOf ({ level, highestDb });
        const auto c = positionOf ({ lowestDb, level }), d = positionOf ({ highestDb, level });
        g.drawLine (a.x, a.y, b.x, b.y, 0.6f);
        g.drawLine (c.x, c.y, d.x, d.y, 0.6f);
    }
    g.setColour (p.graphThreshold.withAlpha (0.6f));
    const auto low = positionOf ({ lowestDb, lowestDb }), high = positionOf ({ highestDb, highestDb });
    const float dashes[] = { 3.0f, 3.0f };
    g.drawDashedLine ({ low, high }, dashes, 2, 0.8f);
    for (float mark : marks)
        if (inView (mark))
        {
            const auto a = positionOf ({ mark, lowestDb }), b = positionOf ({ mark, highestDb });
            g.drawDashedLine ({ a, b }, dashes, 2, 0.8f);
        }

    g.setColour (p.graphText);
    g.setFont (juce::Font (juce::FontOptions (10.0f)));
    g.drawText ("IN", getLocalBounds().removeFromBottom (16).reduced (8, 2), juce::Justification::bottomRight, false);
    g.drawText ("OUT", getLocalBounds().removeFromTop (16).reduced (8, 2), juce::Justification::topLeft, false);

    // Without a curve the picture keeps only the grid, the marks and the labels.
    if (curve.empty())
        return;
    juce::Path path;
    juce::Graphics::ScopedSaveState clip (g);
    // Clipped to the plot area, so samples outside the range are cut off at its edge; the saved
    // state is restored when the function returns.
    g.reduceClipRegion (getLocalBounds().reduced (6));
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const auto at = positionOf (curve[i]);
        if (i == 0)
            path.startNewSubPath (at);
        else
            path.lineTo (at);
    }
    g.setColour (p.accent);
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void TransferCurve::paint (juce::Graphics& g)
{
    // The context's physical pixel scale sets the picture's size; with no picture yet, or one
    // drawn at another scale, it is drawn again, and drawImage maps it back onto the component's
    // bounds.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (picture.isNull() || ! juce::exactlyEqual (scale, pictureScale))
        drawPicture (scale);
    g.drawImage (picture, getLocalBounds().toFloat());
    // Only an in-view dot is drawn, filled in the caution colour and outlined in the text colour.
    if (dotArea (dot).isEmpty())
        return;
    const auto& p = VantorelLookAndFeel::paletteOf (*this);
    const auto at = positionOf (dot);
    g.setColour (p.caution);
    g.fillEllipse (juce::Rectangle<float> (dotRadius * 2.0f, dotRadius * 2.0f).withCentre (at));
    g.setColour (p.text);
    g.drawEllipse (juce::Rectangle<float> (dotRadius * 2.0f, dotRadius * 2.0f).withCentre (at), 1.0f);
}
