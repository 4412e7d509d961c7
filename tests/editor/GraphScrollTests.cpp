#include "EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
// How two pictures differ: in how many pixels, and by how much at most in any channel.
struct Difference
{
    int pixels = 0, largest = 0;
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int most = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
            d.pixels += most > 0 ? 1 : 0;
            d.largest = juce::jmax (d.largest, most);
        }
    return d;
}

// One record's worth of a signal whose level and shape keep changing (so that the traces, the
// gain reduction and the readout all move), then the timer's refresh.
void nextRecord (Editor& e, int record)
{
    feed (e.processor, 2, 400, [record] (int n, int i, int ch)
    {
        const float level = 0.05f + 0.9f * std::abs (std::sin (0.37f * (float) record));
        return level * std::sin (0.03f * (float) ((record * 2 + n) * 400 + i) + (float) ch);
    });
    e.ui().refreshFromFeed();
}
} // namespace

// The first picture of a graph that scrolls is the graph drawn afresh, to the last bit: the
// backdrop, the traces, the dashed thresholds, the scale and the readout under the glass.
TEST (GraphScroll, FirstPictureIsTheGraphDrawnAfresh)
{
    for (bool dark : { false, true })
        for (int size : { 750, 1000, 1250, 1500 })
        {
            Editor e;
            showSwellingTone (e, dark, size);
            auto& graph = e.graph();
            const auto where = juce::String (size) + (dark ? ", dark" : ", light");

            graph.scrolls = false;
            snapshot (*e.wrapper);
            const auto afresh = snapshot (*e.wrapper);
            graph.scrolls = true;
            EXPECT_EQ (differingPixels (snapshot (*e.wrapper), afresh), 0) << where;
            EXPECT_EQ (differingPixels (snapshot (*e.wrapper), afresh), 0) << where << ", drawn again";
            // It was the moving picture: the next record moves it rather than drawing afresh.
            const int before = graph.scrolledRepaints();
            nextRecord (e, 0);
            snapshot (*e.wrapper);
            EXPECT_EQ (graph.scrolledRepaints() - before, 1) << where;
        }
}

// After many refreshes that moved the picture by whole pixels and drew only the new columns, the
// graph looks as it does drawn afresh where the moved traces lie: no seam, no column drawn twice,
// nothing left behind. Only the last bits of a few smoothed edges may differ (the same point
// reached through other arithmetic; a seam or a column drawn twice differs by tens). A repaint
// without new records shows the same picture again.
TEST (GraphScroll, MovedPictureLooksAsDrawnAfresh)
{
    for (int size : { 877, 1000, 1111, 1250 })
    {
        Editor e;
        showSwellingTone (e, size > 1000, size);
        auto& graph = e.graph();
        snapshot (*e.wrapper); // the window's picture drawn first: the glass is known from then on
        const auto first = snapshot (*e.wrapper);
        const int before = graph.scrolledRepaints();
        for (int record = 0; record < 40; ++record)
        {
            nextRecord (e, record);
            snapshot (*e.wrapper);
        }
        EXPECT_EQ (graph.scrolledRepaints() - before, 40) << size;
        const auto moved = snapshot (*e.wrapper);
        EXPECT_GT (compare (moved, first).pixels, 20000) << size << ": the traces moved";
        EXPECT_EQ (differingPixels (snapshot (*e.wrapper), moved), 0) << size << ": the same records again";

        // Drawn afresh, each trace starts at the oldest record kept, up to half a pixel in from
        // the left edge, where the moved picture still shows the trace coming in: the first
        // columns are left out.
        graph.redrawTraces();
        const auto fresh = snapshot (*e.wrapper);
        const auto past = moved.getBounds().withTrimmedLeft (2);
        const auto d = compare (moved.getClippedImage (past), fresh.getClippedImage (past));
        EXPECT_LE (d.largest, 3) << size;
        EXPECT_LE (d.pixels, 400) << size;
    }
}
