#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// The knobs' drop shadows, resampled once into an image of the window's device pixels and copied
// from there on every later repaint.
//
// At a scaled window size each shadow is drawn through a resampling transform, and that was a
// quarter of a full repaint. A shadow cached in an image of its own would not come out the same
// to the last bit: the renderer steps through the source in fixed point from the start of each run
// of pixels, and works out each run's start from the transform in single precision, so the result
// depends on where the destination's origin lies and where the clip cuts the runs. Here the shadow
// is drawn into an image of the whole window, through the same transforms, clips and exclusions,
// in the same order, as the framework applies when it paints the window from its top-level
// component: the same runs, the same steps, the same pixels. Blending a pixel of the shadow onto
// transparent black and that onto the window gives exactly what blending it onto the window
// directly gives, so the copy draws the window as it was drawn before, pixel for pixel.
class KnobShadowLayer
{
public:
    // Draws 'shadow' placed by 'placement' (in 'component's coordinates), as
    // g.drawImageTransformed (shadow, placement) draws it in a repaint of the whole window.
    // Returns false, having drawn nothing, where it cannot: at scale 1 (there the shadow is
    // already a plain copy), when the context is not the window's own (another scale), or when a
    // component on the way is faded, has an effect or a cached image of its own.
    // 'coveredNext' (in the component's coordinates) is an area the caller paints opaque right
    // after the shadow: what lies wholly inside it is not copied.
    bool draw (juce::Graphics& g, const juce::Component& component, const juce::Image& shadow,
               const juce::AffineTransform& placement, juce::Rectangle<float> coveredNext = {});
    void release();

    // Shadows drawn from the layer, and resampled into it (for tests).
    int copies() const noexcept { return copied; }
    int renders() const noexcept { return rendered; }

private:
    struct Placed
    {
        juce::AffineTransform placement;
        juce::Point<float> origin;          // the component's corner in device pixels
        juce::Rectangle<int> bounds;        // the component's bounds within the window
        juce::Rectangle<int> area;          // the device pixels the shadow may touch
        const juce::ImagePixelData* pixels; // which shadow image
        juce::Rectangle<int> drawn = {};    // within 'area', the pixels the shadow did not leave transparent
        bool operator== (const Placed&) const noexcept;
    };
    void render (const juce::Component& component, float scale, const juce::Image& shadow, const juce::AffineTransform& placement);

    juce::Image layer;
    const juce::Component* window = nullptr;
    std::map<const juce::Component*, Placed> placed;
    int copied = 0, rendered = 0;
};
