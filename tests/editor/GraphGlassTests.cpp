#include "EditorFixture.h"

#include <gtest/gtest.h>

// With the transport stopped the graph keeps a picture of itself with the window's glass blended
// in, and the picture over it leaves those pixels alone: the window must look exactly as with
// the glass blended over the graph on every repaint, at every size and in both themes.
TEST (GraphGlass, BlendedIntoTheGraphItLooksAsBlendedOverIt)
{
    for (bool dark : { false, true })
        for (int size : { 750, 877, 1000, 1111, 1250 })
        {
            Editor e;
            showSwellingTone (e, dark, size);
            auto& graph = e.graph();
            const auto where = juce::String (size) + (dark ? ", dark" : ", light");

            graph.blendsGlass = false;
            snapshot (*e.wrapper); // the window's picture drawn first
            const auto over = snapshot (*e.wrapper);
            graph.blendsGlass = true;
            const int before = graph.repaintsUnderGlass();
            const auto first = snapshot (*e.wrapper);
            const auto second = snapshot (*e.wrapper);
            EXPECT_EQ (differingPixels (over, first), 0) << where;
            EXPECT_EQ (differingPixels (over, second), 0) << where;
            EXPECT_EQ (graph.repaintsUnderGlass() - before, 2) << where;
        }
}

// A new record draws the traces on screen under the glass as before; the glass is blended over
// them there, not left out where the graph's kept picture had it blended in.
TEST (GraphGlass, NewRecordsAreDrawnUnderTheGlassOnScreen)
{
    Editor e;
    e.graph().scrolls = false; // the graph drawn afresh for new records, not moved along
    playSwellingTone (e.processor);
    e.wrapper->setSize (1111, 833);
    e.ui().refreshFromFeed();
    snapshot (*e.wrapper);
    snapshot (*e.wrapper); // the kept picture, glass blended in

    feed (e.processor, 4, 512, [] (int n, int i, int) { return 0.9f * std::sin (0.05f * (float) (n * 512 + i)); });
    e.ui().refreshFromFeed();
    const int before = e.graph().repaintsUnderGlass();
    const auto live = snapshot (*e.wrapper); // new records: traces over the backdrop, glass over them
    EXPECT_EQ (e.graph().repaintsUnderGlass(), before);
    const auto kept = snapshot (*e.wrapper);  // the same records again: the kept picture
    EXPECT_EQ (differingPixels (live, kept), 0);
    e.graph().blendsGlass = false;
    EXPECT_EQ (differingPixels (snapshot (*e.wrapper), kept), 0);
}
