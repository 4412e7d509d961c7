// Draws the standalone app's 256 x 256 icon into resources/vantorel.png from the editor's own
// palette and typeface: a dark tile with the gain curve of the two stages (the upward stage's
// colour below the knee, the downward stage's above) and the initial in the accent colour.
//
//   vantorel-draw-icon RESOURCES_DIR

#include "WritePng.h"
#include "visuals/VantorelLookAndFeel.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: vantorel-draw-icon RESOURCES_DIR\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    VantorelLookAndFeel lf; // the typeface
    const auto& colours = Palette::dark();
    constexpr float size = 256.0f;
    juce::Image image (juce::Image::ARGB, (int) size, (int) size, true);
    {
        juce::Graphics g (image);
        const auto tile = juce::Rectangle<float> (8.0f, 8.0f, size - 16.0f, size - 16.0f);
        g.setColour (colours.background);
        g.fillRoundedRectangle (tile, 40.0f);
        g.setColour (colours.outline.brighter (0.3f));
        g.drawRoundedRectangle (tile.reduced (1.5f), 40.0f, 3.0f);

        // Output level against input level: lifted below the lower knee, held down above the upper.
        const auto plot = tile.reduced (44.0f);
        auto at = [&] (float in, float out) { return juce::Point<float> (plot.getX() + in * plot.getWidth(), plot.getBottom() - out * plot.getHeight()); };
        juce::Path up, down;
        up.startNewSubPath (at (0.0f, 0.52f));
        up.quadraticTo (at (0.28f, 0.72f), at (0.45f, 0.8f));
        down.startNewSubPath (at (0.45f, 0.8f));
        down.quadraticTo (at (0.62f, 0.88f), at (1.0f, 0.98f));
        g.setColour (colours.upwardAccent);
        g.strokePath (up, juce::PathStrokeType (14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (colours.downwardAccent);
        g.strokePath (down, juce::PathStrokeType (14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setColour (colours.accent);
        g.setFont (lf.uiFont (92.0f, true));
        g.drawText ("V", tile.withTrimmedTop (tile.getHeight() * 0.5f), juce::Justification::centred);
    }
    return writePng (image, juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile ("vantorel.png")) ? 0 : 1;
}
