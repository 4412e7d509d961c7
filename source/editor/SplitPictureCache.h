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

    // The picture as the next repaint at 'scale' draws it, if it is drawn there in whole device
    // pixels and is up to date, with the device pixel its corner lands on; else null.
    const juce::Image* wholePixelPicture (float scale, juce::Point<int>& corner) const;
    // Counts the pictures drawn: a picture with another number may hold other pixels.
    int generation() const noexcept { return renders; }
    // Device pixels (of the window) into which something below has already blended this picture:
    // those are not blended again. Set before each repaint that draws the picture.
    void setBlendedBelow (juce::Rectangle<int> deviceArea) noexcept { blendedBelow = deviceArea; }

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
    juce::Rectangle<int> blendedBelow;
    int renders = 0;
    // Whether at 'scale' the image lands on whole device pixels, and where its corner lands.
    bool landsOnWholePixels (float scale, juce::Point<int>& corner) const;
};
