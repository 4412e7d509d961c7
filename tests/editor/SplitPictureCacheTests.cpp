#include "editor/SplitPictureCache.h"

#include <gtest/gtest.h>

namespace
{
// A picture like the window's: opaque but for a translucent band across its middle and a
// translucent dot, on a background with detail for the translucent parts to show.
struct Picture : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        const auto b = getLocalBounds().toFloat();
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkslateblue, 0, 0, juce::Colours::orange, b.getWidth(), b.getHeight(), false));
        g.fillRect (b);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        const auto band = b.withTrimmedTop (b.getHeight() * 0.3f).withTrimmedBottom (b.getHeight() * 0.4f);
        g.excludeClipRegion (band.getSmallestIntegerContainer());
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillEllipse (b.getWidth() * 0.8f, b.getHeight() * 0.05f, 7.3f, 7.3f);
    }
};

struct Window : juce::Component
{
    Picture picture;
    Window()
    {
        addAndMakeVisible (picture);
        setSize (301, 203);
    }
    void resized() override { picture.setBounds (getLocalBounds()); }
    void paint (juce::Graphics& g) override
    {
        for (int x = 0; x < getWidth(); x += 3)
        {
            g.setColour (juce::Colour::fromHSV ((float) x / (float) getWidth(), 0.8f, 0.9f, 1.0f));
            g.fillRect (x, 0, 2, getHeight());
        }
    }
};

juce::Image draw (Window& w, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w.getWidth() * scale), juce::roundToInt ((float) w.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    w.paintEntireComponent (g, false);
    return image;
}
} // namespace

// Copying the opaque runs instead of blending them changes nothing: at every scale the window
// comes out as with the framework's own cache, to the last bit, and most pixels are copied.
TEST (SplitPictureCache, DrawsExactlyAsTheFrameworksCacheWhileCopyingTheOpaqueRows)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (const float scale : { 1.0f, 1.25f, 0.75f, 1.5f })
    {
        Window framework, split;
        framework.picture.setBufferedToImage (true);
        auto* cache = new SplitPictureCache (split.picture);
        split.picture.setCachedComponentImage (cache);

        const auto expected = draw (framework, scale);
        const auto got = draw (split, scale);
        int differing = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                differing += expected.getPixelAt (x, y) != got.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "at scale " << scale;
        EXPECT_GT (cache->opaquePixels(), expected.getWidth() * expected.getHeight() / 2) << "at scale " << scale;

        // Drawn again from the cache, and again after the picture changed.
        EXPECT_EQ (draw (split, scale).getPixelAt (150, 100), got.getPixelAt (150, 100));
        split.picture.repaint();
        framework.picture.repaint();
        const auto again = draw (split, scale);
        const auto againExpected = draw (framework, scale);
        EXPECT_EQ (again.getPixelAt (7, 3), againExpected.getPixelAt (7, 3));
    }
}
