#pragma once

#include "editor/ResizableWrapper.h"
#include "support/ComponentLookup.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"

// The editor on a processor of its own, and the pictures the tests take of it.
namespace
{
[[maybe_unused]] void pumpMessages (int milliseconds) { dispatchMessagesFor (milliseconds); }

[[maybe_unused]] juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Keeps a picture among the build tree's test artefacts, to look at.
[[maybe_unused]] void keep (const juce::Image& image, const juce::String& name)
{
    const juce::File dir (VANTOREL_SNAPSHOT_DIR);
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

[[maybe_unused]] juce::uint32 rgbAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB() & 0x00ffffffu; }

struct Editor
{
    VantorelAudioProcessor processor;
    std::unique_ptr<ResizableWrapper> wrapper;

    Editor() { open(); }
    void open() { wrapper.reset (dynamic_cast<ResizableWrapper*> (processor.createEditor())); }
    VantorelEditorComponent& ui() { return wrapper->getEditorComponent(); }
    juce::Slider& slider (const char* id) { return byId<juce::Slider> (ui(), id); }
    juce::Label& label (const char* id) { return byId<juce::Label> (ui(), id); }
    juce::TextButton& button (const char* id) { return byId<juce::TextButton> (ui(), id); }
    WaveformDisplay& graph() { return byId<WaveformDisplay> (ui(), "waveformDisplay"); }
    VUMeter& meter (const char* id) { return byId<VUMeter> (ui(), id); }
    VantorelLookAndFeel& lookAndFeel() { return lookAndFeelOf (ui()); }
};

// Plays 'blocks' blocks of 'size' stereo samples through the processor, sample (n, i, ch) for
// sample i of channel ch in block n.
template <typename Sample>
void feed (VantorelAudioProcessor& p, int blocks, int size, Sample sample)
{
    juce::AudioBuffer<float> block (2, size);
    juce::MidiBuffer midi;
    for (int n = 0; n < blocks; ++n)
    {
        for (int i = 0; i < size; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, sample (n, i, ch));
        p.processBlock (block, midi);
    }
}

// Two seconds of a tone that swells and falls back, so that every trace of the graph has a shape.
[[maybe_unused]] void playSwellingTone (VantorelAudioProcessor& p)
{
    prepareLikeAHost (p, 48000.0, 512);
    feed (p, 190, 512, [] (int n, int i, int) { return 0.7f * std::sin (0.02f * (float) (n * 512 + i)) * (n % 100 < 50 ? 1.0f : 0.1f); });
}

// The editor reopened in a theme at a window size, showing two seconds of that tone.
[[maybe_unused]] void showSwellingTone (Editor& e, bool dark, int size)
{
    e.processor.darkTheme = dark;
    e.open();
    playSwellingTone (e.processor);
    e.wrapper->setSize (size, size * 3 / 4);
    e.ui().refreshFromFeed();
}

[[maybe_unused]] int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// Stands in for a window's screen: it hears every area the component (or anything inside it)
// asks to repaint, and present() redraws only those areas into its image, as a window would.
class Screen : public juce::CachedComponentImage
{
public:
    static Screen& attachTo (juce::Component& c)
    {
        auto* screen = new Screen (c);
        c.setCachedComponentImage (screen); // the component owns it from here
        c.setVisible (true);                // an invisible component passes no repaint on
        return *screen;
    }

    void present()
    {
        if (image.getBounds() != owner.getLocalBounds())
        {
            image = juce::Image (juce::Image::ARGB, owner.getWidth(), owner.getHeight(), true);
            dirty = owner.getLocalBounds();
        }
        for (auto area : dirty)
        {
            image.clear (area); // as a window clears each area before drawing it
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            owner.paintEntireComponent (g, false);
        }
        dirty.clear();
    }

    bool invalidateAll() override
    {
        dirty = owner.getLocalBounds();
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirty.add (area.getIntersection (owner.getLocalBounds()));
        return true;
    }
    void paint (juce::Graphics&) override {}
    void releaseResources() override {}

    juce::Image image;

private:
    explicit Screen (juce::Component& c) : owner (c) {}
    juce::Component& owner;
    juce::RectangleList<int> dirty;
};
} // namespace
