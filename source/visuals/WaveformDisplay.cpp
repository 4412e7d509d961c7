#include "WaveformDisplay.h"
#include "DevicePixels.h"
#include "WaveformDisplayParts.h"
#include "VantorelLookAndFeel.h"

#include <algorithm>
#include <cstring>

// One picture kept in device pixels, with what it was drawn from.
struct WaveformDisplay::Layer
{
    juce::Image image; // device pixels from the device origin, so that it is drawn exactly as on screen
    Colours colours;
    float view[4] {}; // thresholds and the scale's ends
    int width = 0, height = 0;
    float scale = 0.0f;
    juce::Point<float> origin;
    bool valid = false;
    // The part of the image opaque throughout, copied without alpha (blending an opaque pixel
    // gives that pixel, and copying costs less); the rest of 'drawnArea' is blended.
    juce::Image opaque;
    juce::Rectangle<int> opaqueArea, drawnArea;
    // The opaque part with the glass blended on, and which picture of the glass, where.
    juce::Image underGlass;
    int glassGeneration = -1;
    juce::Point<int> glassCorner;
    // The rows of 'drawnArea' opaque from edge to edge (for the backdrop the scrolling graph moves).
    juce::Rectangle<int> opaqueRows;
};

namespace
{
// The largest rectangle inside 'area', a pixel in from its edges (where the graph's fractional
// bounds leave partly covered pixels), whose pixels are all opaque; empty if any is not.
juce::Rectangle<int> opaqueInside (juce::Image& image, juce::Rectangle<int> area)
{
    const auto inner = area.reduced (1);
    if (inner.isEmpty())
        return {};
    const juce::Image::BitmapData data (image, inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight());
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0xff)
                return {};
    return inner;
}

// 'area' of 'below' (opaque) with the glass over it blended on, without alpha.
juce::Image blendedUnder (const juce::Image& below, juce::Rectangle<int> area, const juce::Image& glass, juce::Point<int> corner)
{
    juce::Image out (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    blendGlassOnto (below, area, glass, area.getPosition() - corner, out, {});
    return out;
}
} // namespace

// The backdrop alone (for a repaint with new records), the whole graph (for a repaint of what
// was shown before), and the records the last repaint showed.
struct WaveformDisplay::Drawn
{
    Layer backdrop, whole;
    std::vector<float> series[seriesCount];
};

WaveformDisplay::WaveformDisplay()
    : inputHistory ((size_t) defaultPoints, silenceDb),
      outputHistory ((size_t) defaultPoints, silenceDb),
      loudnessHistory ((size_t) defaultPoints, silenceDb),
      gainReductionHistory ((size_t) defaultPoints, 0.0f),
      gainIncreaseHistory ((size_t) defaultPoints, 0.0f),
      secondReductionHistory ((size_t) defaultPoints, -1.0f)
{
}

WaveformDisplay::~WaveformDisplay() = default;

WaveformDisplay::Colours WaveformDisplay::colours() const
{
    const auto& p = VantorelLookAndFeel::paletteOf (*this);
    return { p.graphBackground, p.graphGrid, p.graphGrid, p.graphThreshold, p.graphText, p.inputLine, p.inputFill,
             p.outputLine,      p.outputFill, p.loudness, p.downwardAccent, p.upwardAccent, p.secondReduction };
}

float WaveformDisplay::yOf (float v, float h) const noexcept
{
    return (1.0f - (v - viewBottomDb) / (viewTopDb - viewBottomDb)) * h;
}

void WaveformDisplay::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    scrollBy (wheel.deltaY);
}

void WaveformDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    resetView();
}

void WaveformDisplay::scrollBy (float deltaY)
{
    const float b = juce::jlimit (minViewBottomDb, maxViewBottomDb, viewBottomDb - 10.0f * deltaY);
    const float t = 3.0f - (juce::jlimit (-40.0f, -24.0f, b) + 40.0f) * 1.5f / 16.0f;
    if (t - b < 12.0f)
        return;
    viewBottomDb = b;
    viewTopDb = t;
    repaint();
}

void WaveformDisplay::resetView()
{
    viewBottomDb = -40.0f;
    viewTopDb = 3.0f;
    repaint();
}

juce::Path WaveformDisplay::curve (const std::vector<float>& values, float w, float h, float offsetDb, float sign, int first,
                                   bool gapped) const
{
    juce::Path p;
    const int n = static_cast<int> (values.size());
    if (n == 0)
        return p;
    const int k = thinningFor (n);
    const float dx = n > 1 ? w / (float) (n - 1) : 0.0f;
    bool broken = true;
    for (int i = first; i < n; i += k)
    {
        const float v = values[(size_t) i];
        if (gapped && v < 0.0f)
        {
            broken = true;
            continue;
        }
        const float x = (float) i * dx;
        const float y = yOf (sign * v + offsetDb, h);
        if (broken)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
        broken = false;
    }
    return p;
}

void WaveformDisplay::drawLevelTrace (juce::Graphics& g, const std::vector<float>& values, juce::Colour line,
                                      juce::Colour fill, float bottomAlpha, float w, float h, int first) const
{
    if (values.empty())
        return;
    const auto p = curve (values, w, h, 0.0f, 1.0f, first);
    auto area = p;
    area.lineTo (w, h);
    area.lineTo (p.getBounds().getX(), h);
    area.closeSubPath();

    const auto bottom = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * bottomAlpha));
    g.setGradientFill (juce::ColourGradient (fill.withAlpha (bottom), w / 2.0f, h, fill.withAlpha ((juce::uint8) 26), w / 2.0f, 0.0f, false));
    g.fillPath (area);
    g.setColour (line);
    g.strokePath (p, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void WaveformDisplay::drawGainTrace (juce::Graphics& g, const std::vector<float>& values, juce::Colour c, bool reduction,
                                     float w, float h, int first) const
{
    if (! showsGain (values))
        return;
    // Reduction hangs below 0 dB by its amount; increase rises above -40 dB by its amount.
    const auto p = reduction ? curve (values, w, h, 0.0f, -1.0f, first) : curve (values, w, h, -40.0f, 1.0f, first);
    const float base = yOf (reduction ? 0.0f : -40.0f, h);
    auto area = p;
    area.lineTo (w, base);
    area.lineTo (p.getBounds().getX(), base);
    area.closeSubPath();

    g.setGradientFill (reduction ? juce::ColourGradient (c.withAlpha ((juce::uint8) 64), w / 2.0f, base, c.withAlpha ((juce::uint8) 13), w / 2.0f, h, false)
                                 : juce::ColourGradient (c.withAlpha ((juce::uint8) 76), w / 2.0f, base, c.withAlpha ((juce::uint8) 13), w / 2.0f, 0.0f, false));
    g.fillPath (area);
    g.setColour (c.withAlpha ((juce::uint8) 204));
    g.strokePath (p, juce::PathStrokeType (1.5f));
}

// A line alone, so that the first channel's filled trace stays readable under it.
void WaveformDisplay::drawSecondReduction (juce::Graphics& g, juce::Colour c, float w, float h, int first) const
{
    if (! showsSecondReduction (secondReductionHistory))
        return;
    g.setColour (c.withAlpha ((juce::uint8) 230));
    g.strokePath (curve (secondReductionHistory, w, h, 0.0f, -1.0f, first, true), juce::PathStrokeType (1.5f));
}

void WaveformDisplay::paint (juce::Graphics& g)
{
    const auto c = colours();
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto origin = ::deviceOrigin (*this, scale);
    const float view[4] { lowerThreshold, upperThreshold, viewBottomDb, viewTopDb };
    const std::vector<float>* now[seriesCount] { &inputHistory,         &outputHistory,       &loudnessHistory,
                                                 &gainReductionHistory, &gainIncreaseHistory, &secondReductionHistory };

    if (drawn == nullptr)
        drawn = std::make_unique<Drawn>();
    auto& d = *drawn;
    const int moved = recordsMovedBy (d.series, now);
    if (moved != 0)
        for (int i = 0; i < seriesCount; ++i)
            d.series[i] = *now[i];
    const bool sameRecords = moved == 0;

    auto current = [&] (const Layer& l)
    {
        return l.valid && l.width == getWidth() && l.height == getHeight() && juce::exactlyEqual (l.scale, scale) && l.origin == origin
               && l.colours == c && std::memcmp (l.view, view, sizeof (view)) == 0;
    };
    auto draw = [&] (Layer& l, bool withTraces)
    {
        const auto area = juce::Rectangle<float> (origin.x, origin.y, (float) getWidth() * scale, (float) getHeight() * scale)
                              .getSmallestIntegerContainer();
        const int w = juce::jmax (1, area.getRight()), h = juce::jmax (1, area.getBottom());
        if (l.image.getWidth() != w || l.image.getHeight() != h)
            l.image = juce::Image (juce::Image::ARGB, w, h, true);
        else
            l.image.clear (area);
        {
            juce::Graphics lg (l.image);
            lg.reduceClipRegion (area);
            placeLikeOnScreen (lg, *this, scale, false);
            paintBackdrop (lg, c);
            if (withTraces)
            {
                lg.reduceClipRegion (0, 0, getWidth(), getHeight());
                paintCurves (lg, c, 0);
                paintOverlay (lg, c);
            }
        }
        const auto opaqueArea = opaqueInside (l.image, area);
        auto opaque = opaqueArea.isEmpty() ? juce::Image() : opaqueCopy (l.image, opaqueArea);
        l = Layer { l.image, c, { view[0], view[1], view[2], view[3] }, getWidth(), getHeight(), scale, origin, true,
                    opaque, opaqueArea, area, {}, -1, {}, ScrollingPicture::opaqueRows (l.image, area) };
    };
    // The glass blended into a layer's opaque part, once per picture of the glass; false where
    // the glass does not land on whole pixels over it (then it is blended on screen, as before).
    auto underGlass = [&] (Layer& l)
    {
        if (! blendsGlass || ! glass.pixels || l.opaque.isNull())
            return false;
        juce::Point<int> corner;
        int generation = 0;
        const auto* picture = glass.pixels (scale, corner, generation);
        if (picture == nullptr || ! picture->getBounds().contains (l.opaqueArea - corner))
            return false;
        if (l.underGlass.isNull() || l.glassGeneration != generation || l.glassCorner != corner)
        {
            l.underGlass = blendedUnder (l.image, l.opaqueArea, *picture, corner);
            l.glassGeneration = generation;
            l.glassCorner = corner;
        }
        return true;
    };
    auto copy = [&] (const Layer& l, bool glassBlended = false)
    {
        juce::Graphics::ScopedSaveState state (g);
        auto place = placerOfDevicePixels (g, origin, scale);
        if (l.opaqueArea.isEmpty())
        {
            place (l.image, {});
            return;
        }
        const auto all = l.drawnArea, in = l.opaqueArea;
        for (auto strip : aroundHole (all, in))
            if (! strip.isEmpty())
                place (l.image.getClippedImage (strip), strip.getPosition());
        place (glassBlended ? l.underGlass : l.opaque, in.getPosition());
    };
    auto tellGlass = [&] (juce::Rectangle<int> blended)
    {
        if (glass.blendedBelow)
            glass.blendedBelow (blended);
    };

    if (! current (d.backdrop))
        draw (d.backdrop, false);
    if (paintScrolling (g, c, scale, origin, moved, d.backdrop.image, d.backdrop.drawnArea, d.backdrop.opaqueRows))
    {
        ++underGlassRepaints;
        return;
    }

    // New records are drawn straight over the backdrop; a second repaint of the same records
    // (the picture or a control over the graph repainting) keeps the whole graph to copy.
    if (sameRecords)
    {
        if (! current (d.whole))
            draw (d.whole, true);
        const bool blended = underGlass (d.whole);
        copy (d.whole, blended);
        underGlassRepaints += blended ? 1 : 0;
        tellGlass (blended ? d.whole.opaqueArea : juce::Rectangle<int>());
        return;
    }
    tellGlass ({});
    d.whole.valid = false;
    copy (d.backdrop);
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, getWidth(), getHeight());
    paintCurves (g, c, 0);
    paintOverlay (g, c);
}

// The background, the dB grid and the band between the thresholds.
void WaveformDisplay::paintBackdrop (juce::Graphics& g, const Colours& c) const
{
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setColour (c.background);
    g.fillRect (0.0f, 0.0f, w, h);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, getWidth(), getHeight());

    const float step = gridStep();
    g.setColour (c.grid.withAlpha ((juce::uint8) 204));
    for (float level = std::ceil (viewBottomDb / step) * step; level <= std::floor (viewTopDb / step) * step; level += step)
        g.drawLine (0.0f, yOf (level, h), w, yOf (level, h), 0.8f);

    const float y1 = yOf (lowerThreshold, h), y2 = yOf (upperThreshold, h);
    g.setColour (c.band.withAlpha ((juce::uint8) 13));
    g.fillRect (0.0f, juce::jmin (y1, y2), w, std::abs (y1 - y2));
}

// The traces over the backdrop, from record 'first' on.
void WaveformDisplay::paintCurves (juce::Graphics& g, const Colours& c, int first) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    drawLevelTrace (g, inputHistory, c.inputLine, c.inputFill, 0.3f, w, h, first);
    drawLevelTrace (g, outputHistory, c.outputLine, c.outputFill, 0.5f, w, h, first);
    drawGainTrace (g, gainReductionHistory, c.reduction, true, w, h, first);
    drawSecondReduction (g, c.secondReduction, w, h, first);
    drawGainTrace (g, gainIncreaseHistory, c.increase, false, w, h, first);
    drawLevelTrace (g, loudnessHistory, c.loudness, c.loudness, 0.0f, w, h, first);
}

// The thresholds, the scale and the loudness readout, over the traces.
void WaveformDisplay::paintOverlay (juce::Graphics& g, const Colours& c, bool withReadout) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float step = gridStep();
    // Whether the clip reaches anything drawn within 'area' (with a margin for smoothed edges).
    auto reached = [&g] (juce::Rectangle<int> area) { return g.clipRegionIntersects (area.expanded (2)); };

    g.setColour (c.threshold.withAlpha ((juce::uint8) 204));
    for (float threshold : { lowerThreshold, upperThreshold })
    {
        if (! reached (thresholdArea (threshold, w, h).getSmallestIntegerContainer()))
            continue;
        // The dashes of a line never share a pixel, so one fill of them all draws each as its own would.
        const float y = yOf (threshold, h);
        juce::Path dashes;
        for (float x = 0.0f; x < w; x += 12.0f)
            dashes.addLineSegment ({ x, y, juce::jmin (x + 8.0f, w), y }, 1.2f);
        g.fillPath (dashes);
    }

    // The scale, on the platform's default face, each label ending a little above its line so that
    // no grid line runs through the text; then the loudness readout.
    g.setFont (12.0f);
    g.setColour (c.text);
    for (float level = std::ceil (viewBottomDb / step) * step; level <= std::floor (viewTopDb / step) * step; level += step)
        if (reached (scaleLabelArea (level, w, h)))
            g.drawText (juce::String (juce::roundToInt (level)) + " dB", scaleLabelArea (level, w, h), juce::Justification::bottomRight, true);

    if (withReadout && ! loudnessHistory.empty() && reached (readoutArea (w, h)))
    {
        const float l = loudnessHistory.back();
        g.setColour (c.loudness);
        g.drawText ("LU: " + juce::String (l, 1) + " dB", readoutArea (w, h), juce::Justification::centred, true);
    }
}

juce::Rectangle<float> WaveformDisplay::thresholdArea (float threshold, float w, float h) const
{
    return { 0.0f, yOf (threshold, h) - 0.6f, w, 1.2f };
}

juce::Rectangle<int> WaveformDisplay::scaleLabelArea (float level, float w, float h) const
{
    return { (int) (w - 70.0f), (int) yOf (level, h) - 23, 60, 20 };
}

juce::Rectangle<int> WaveformDisplay::readoutArea (float w, float h) const
{
    return { (int) (w - 140.0f), (int) (yOf (loudnessHistory.back(), h) - 30.0f), 100, 20 };
}
