#include "DevicePixels.h"
#include "WaveformDisplayParts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool wholeNumber (float x) { return juce::exactlyEqual (x, std::floor (x)); }
} // namespace

int WaveformDisplay::recordsMovedBy (const std::vector<float> (&before)[seriesCount], const std::vector<float>* const (&now)[seriesCount])
{
    const size_t n = now[0]->size();
    for (int i = 0; i < seriesCount; ++i)
        if (before[i].size() != n || now[i]->size() != n)
            return -1;
    // Bitwise, as the records are compared when they are taken; more than a second of records
    // at once is drawn afresh anyway.
    const size_t most = std::min<size_t> (n, 64);
    for (size_t moved = 0; moved < most; ++moved)
    {
        bool same = true;
        for (int i = 0; i < seriesCount && same; ++i)
            same = std::memcmp (before[i].data() + moved, now[i]->data(), (n - moved) * sizeof (float)) == 0;
        if (same)
            return (int) moved;
    }
    return -1;
}

bool WaveformDisplay::paintScrolling (juce::Graphics& g, const Colours& c, float scale, juce::Point<float> origin, int moved,
                                      const juce::Image& backdrop, juce::Rectangle<int> area, juce::Rectangle<int> opaque)
{
    const int n = (int) inputHistory.size();
    const float right = origin.x + (float) getWidth() * scale;
    // The picture moves whole columns: its left and right edges must be whole columns too.
    if (! scrolls || ! glass.pixels || n < 2 || thinningFor (n) != 1 || ! wholeNumber (origin.x) || ! wholeNumber (right))
    {
        if (scroll != nullptr)
            scroll->picture.invalidate();
        return false;
    }
    if (scroll == nullptr)
        scroll = std::make_unique<Scroll>();
    auto& s = *scroll;

    const float view[4] { lowerThreshold, upperThreshold, viewBottomDb, viewTopDb };
    const bool gains[3] { showsGain (gainReductionHistory), showsGain (gainIncreaseHistory), showsSecondReduction (secondReductionHistory) };
    const bool sameGeometry = s.width == getWidth() && s.height == getHeight() && juce::exactlyEqual (s.scale, scale) && s.origin == origin
                              && s.points == n;
    const bool sameDrawing = s.picture.isValid() && sameGeometry && s.colours == c && std::memcmp (s.view, view, sizeof (view)) == 0
                             && std::equal (gains, gains + 3, s.gainsShown);

    juce::Point<int> corner;
    int generation = 0;
    const auto* picture = glass.pixels (scale, corner, generation);
    if (opaque.isEmpty() || picture == nullptr || ! s.picture.useGlass (*picture, corner, generation, opaque))
    {
        s.picture.invalidate();
        return false;
    }

    const float step = (float) getWidth() / (float) (n - 1) * scale; // device pixels from one record to the next
    auto traces = [this, &c, scale] (int first, float drift)
    {
        return [this, &c, scale, first, drift] (juce::Graphics& lg)
        {
            placeLikeOnScreen (lg, *this, scale, false);
            lg.reduceClipRegion (0, 0, getWidth(), getHeight());
            if (! juce::exactlyEqual (drift, 0.0f))
                lg.addTransform (juce::AffineTransform::translation (drift / scale, 0.0f));
            paintCurves (lg, c, first);
        };
    };

    if (! sameDrawing || moved < 0 || redrawRequested || (float) moved * step >= (float) area.getWidth() / 2.0f)
    {
        // Coming from the graph drawn afresh (or at another size), the traces lie where it drew them.
        if (! s.picture.isValid() || ! sameGeometry)
            s.drift = 0.0f;
        s.picture.reset (backdrop, area, opaque, traces (0, s.drift));
        s.colours = c;
        std::copy (view, view + 4, s.view);
        std::copy (gains, gains + 3, s.gainsShown);
        s.width = getWidth();
        s.height = getHeight();
        s.scale = scale;
        s.origin = origin;
        s.points = n;
        redrawRequested = false;
    }
    else if (moved > 0)
    {
        const float shift = s.drift + (float) moved * step;
        const int by = (int) std::floor (shift + 0.5f);
        s.drift = shift - (float) by;
        // From a little left of the newest record the picture had (its stroke's joint and end
        // change once the trace goes on), drawn from a record further left still, whose end and
        // the edges closing the fills all fall outside the columns drawn.
        const float margin = 8.0f * scale;
        const float newestBefore = origin.x + (float) (n - 1 - moved) * step + s.drift;
        const int from = (int) std::floor (newestBefore - margin);
        const int first = juce::jlimit (0, n - 2, (int) std::floor (((float) from - margin - s.drift - origin.x) / step));
        s.picture.scroll (by, from, backdrop, traces (first, s.drift));
        ++scrolledFrames;
    }

    juce::Graphics::ScopedSaveState state (g);
    auto place = placerOfDevicePixels (g, origin, scale);
    auto overlay = [this, &c, scale] (bool withReadout)
    {
        return [this, &c, scale, withReadout] (juce::Graphics& lg)
        {
            placeLikeOnScreen (lg, *this, scale, false);
            lg.reduceClipRegion (0, 0, getWidth(), getHeight());
            paintOverlay (lg, c, withReadout);
        };
    };
    auto patches = overlayPatches (scale, origin);
    patches.fixedOverlay = overlay (false);
    patches.overlay = overlay (true);
    s.picture.show (patches, place);
    if (glass.blendedBelow)
        glass.blendedBelow (opaque);
    return true;
}

ScrollingPicture::Patches WaveformDisplay::overlayPatches (float scale, juce::Point<float> origin) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    ScrollingPicture::Patches patches;
    // A device pixel around each, for the edges the renderer smooths.
    auto inDevicePixels = [&] (juce::Rectangle<float> r) { return (r * scale + origin).getSmallestIntegerContainer().expanded (1); };
    for (float threshold : { lowerThreshold, upperThreshold })
        patches.fixed.add (inDevicePixels (thresholdArea (threshold, w, h)));
    const float step = gridStep();
    for (float level = std::ceil (viewBottomDb / step) * step; level <= std::floor (viewTopDb / step) * step; level += step)
        patches.fixed.add (inDevicePixels (scaleLabelArea (level, w, h).toFloat()));
    if (! loudnessHistory.empty())
        patches.moving.add (inDevicePixels (readoutArea (w, h).toFloat()));
    return patches;
}
