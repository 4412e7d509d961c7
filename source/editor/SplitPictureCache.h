#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A component's picture cached in device pixels, like the framework's buffered-to-image cache,
// with one difference in how it is drawn back: each run of rows that is opaque (but for a thin
// edge the resampling leaves at the sides) is kept as an opaque image and copied; only the rest
// is blended. Blending a fully opaque pixel gives that pixel exactly, so the window looks the same to
// the last bit; copying costs a fraction of blending. For the window's picture, opaque except
// for the graph's translucent band, that is over half of every full repaint's largest cost.
class SplitPictureCache : public juce::CachedComponentImage
{
public:
    explicit SplitPictureCache (juce::Component& c) noexcept : owner (c) {}

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override { return invalidateAll(); }
    void releaseResources() override;

    // Device pixels copied rather than blended (0 until first drawn).
    int opaquePixels() const noexcept;

private:
    void render (float scale, juce::Rectangle<int> imageBounds);

    juce::Component& owner;
    juce::Image image; // the whole picture, in device pixels (with alpha)
    struct Piece
    {
        juce::Point<int> position; // in the image
        juce::Image pixels;        // without alpha where every pixel is opaque, else a part of 'image'
    };
    std::vector<Piece> pieces; // together they cover the image
    bool valid = false;
};
