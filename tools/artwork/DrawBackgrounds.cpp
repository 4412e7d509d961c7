// Draws the editor's two background pictures (light and dark theme) as 2000 x 1500 PNGs, twice
// the 1000 x 750 design size: the title strip with the logo and the maker's mark, the nearly
// transparent window over the level graph, the five control panels with the two vertical
// captions, and the wells behind the bottom bars, the routing row's groups and the title-strip
// controls.
//
//   vantorel-draw-backgrounds RESOURCES_DIR
//
// reads RESOURCES_DIR/Metropolis-Regular.ttf and writes background_light.png and
// background_dark.png there.

#include "../../source/editor/Layout.h"
#include "../../source/visuals/Palette.h"

#include "WritePng.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace
{
namespace L = Layout;
constexpr float W = (float) L::window.w, H = (float) L::window.h;

juce::Font fontOf (juce::Typeface::Ptr face, float height, float kerning = 0.0f)
{
    auto f = face != nullptr ? juce::Font (juce::FontOptions (face).withHeight (height)) : juce::Font (juce::FontOptions (height));
    return f.withExtraKerningFactor (kerning);
}

void panel (juce::Graphics& g, const Palette& t, juce::Rectangle<float> r)
{
    // Soft shadow, body with a faint top light, hairline edge.
    juce::Path shape;
    shape.addRoundedRectangle (r, 12.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (t.isDark ? 0.45f : 0.10f), 14, { 0, 3 }).drawForPath (g, shape);
    g.setGradientFill (juce::ColourGradient (t.panel.brighter (t.isDark ? 0.06f : 0.02f), r.getX(), r.getY(),
                                             t.panel.darker (t.isDark ? 0.05f : 0.015f), r.getX(), r.getBottom(), false));
    g.fillPath (shape);
    g.setColour (t.panelEdge);
    g.strokePath (shape, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (t.isDark ? 0.04f : 0.6f));
    g.drawLine (r.getX() + 12.0f, r.getY() + 1.0f, r.getRight() - 12.0f, r.getY() + 1.0f, 1.0f);
}

void well (juce::Graphics& g, const Palette& t, juce::Rectangle<float> r)
{
    const float corner = juce::jmin (r.getWidth(), r.getHeight()) / 2.0f;
    g.setColour (t.well);
    g.fillRoundedRectangle (r, corner);
    g.setColour (juce::Colours::black.withAlpha (t.isDark ? 0.35f : 0.06f));
    g.drawRoundedRectangle (r.translated (0.0f, 0.5f), corner, 1.0f);
}

void verticalCaption (juce::Graphics& g, const Palette& t, juce::Typeface::Ptr face, const juce::String& text,
                      float x, float centreY, juce::Colour tint, bool upwards)
{
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::rotation (upwards ? -juce::MathConstants<float>::halfPi : juce::MathConstants<float>::halfPi, x, centreY));
    g.setFont (fontOf (face, 11.0f, 0.25f));
    g.setColour (tint.interpolatedWith (t.secondaryText, 0.35f).withAlpha (0.9f));
    g.drawText (text, juce::Rectangle<float> (x - 150.0f, centreY - 7.0f, 300.0f, 14.0f), juce::Justification::centred);
}

void logo (juce::Graphics& g, const Palette& t, juce::Typeface::Ptr face)
{
    // A mark of two level curves meeting at a target line, then the word.
    const float cx = L::logoCentre.x, cy = L::logoCentre.y;
    juce::Path ring;
    ring.addEllipse (cx - 10.0f, cy - 10.0f, 20.0f, 20.0f);
    g.setGradientFill (juce::ColourGradient (t.downwardAccent, cx - 10.0f, cy - 10.0f, t.upwardInPictures, cx + 10.0f, cy + 10.0f, false));
    g.strokePath (ring, juce::PathStrokeType (2.2f));
    juce::Path wave;
    wave.startNewSubPath (cx - 6.5f, cy + 4.5f);
    wave.quadraticTo (cx - 3.0f, cy - 7.0f, cx, cy);
    wave.quadraticTo (cx + 3.0f, cy + 7.0f, cx + 6.5f, cy - 4.5f);
    g.setColour (t.accent);
    g.strokePath (wave, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setFont (fontOf (face, 19.0f, 0.22f));
    g.setColour (t.text);
    g.drawText ("VANTOREL", L::logoText.toFloat(), juce::Justification::centredLeft);
}

void makersMark (juce::Graphics& g, const Palette& t, juce::Typeface::Ptr face)
{
    // Inside the About hot spot at the right end of the strip.
    const auto area = L::makersMark.toFloat();
    g.setColour (t.accent);
    g.fillEllipse (area.getX() - 9.0f, area.getCentreY() - 2.5f, 5.0f, 5.0f);
    g.setFont (fontOf (face, 8.5f, 0.15f));
    g.setColour (t.secondaryText);
    g.drawText ("HALVARIC", area, juce::Justification::centredLeft, false);
}

juce::Image draw (const Palette& t, juce::Typeface::Ptr face)
{
    juce::Image image (juce::Image::ARGB, 2 * L::window.w, 2 * L::window.h, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));

    // The window over the level graph: nearly transparent, a faint vignette and fine lines.
    {
        const juce::Rectangle<float> glass (0.0f, L::glassTop, W, L::glassBottom - L::glassTop);
        juce::ColourGradient shade (t.background.withAlpha ((juce::uint8) 60), 0.0f, L::glassTop,
                                    t.background.withAlpha ((juce::uint8) 40), 0.0f, L::glassBottom, false);
        shade.addColour (0.25, t.background.withAlpha ((juce::uint8) 6));
        shade.addColour (0.8, t.background.withAlpha ((juce::uint8) 6));
        g.setGradientFill (shade);
        g.fillRect (glass);
        g.setColour ((t.isDark ? juce::Colours::white : juce::Colours::black).withAlpha ((juce::uint8) 6));
        for (float y = L::glassTop + 2.5f; y < L::glassBottom; y += 3.0f)
            g.fillRect (0.0f, y, W, 0.5f);
    }

    // Opaque lower part.
    g.setColour (t.background);
    g.fillRect (0.0f, L::glassBottom, W, H - L::glassBottom);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (t.isDark ? 0.35f : 0.07f), 0.0f, L::glassBottom,
                                             juce::Colours::transparentBlack, 0.0f, L::glassBottom + 15.0f, false));
    g.fillRect (0.0f, L::glassBottom, W, 15.0f);

    for (auto area : { L::inputColumnPanel, L::downwardPanel, L::centrePanel, L::upwardPanel, L::outputColumnPanel })
        panel (g, t, area.toFloat());

    // Coloured hairlines along the two compression panels, and their vertical captions.
    g.setColour (t.downwardAccent.withAlpha (0.55f));
    g.fillRoundedRectangle (L::downwardHairline.toFloat(), 1.0f);
    g.setColour (t.upwardInPictures.withAlpha (0.55f));
    g.fillRoundedRectangle (L::upwardHairline.toFloat(), 1.0f);
    verticalCaption (g, t, face, "DOWNWARD COMPRESSION", L::downwardCaptionCentre.x, L::downwardCaptionCentre.y, t.downwardAccent, true);
    verticalCaption (g, t, face, "UPWARD COMPRESSION", L::upwardCaptionCentre.x, L::upwardCaptionCentre.y, t.upwardInPictures, false);

    // Wells behind the two bottom bars, the meters and the routing row's three groups.
    for (auto area : { L::lookaheadWell, L::lfBiasWell, L::inputMeterWell, L::outputMeterWell, L::keyWell, L::stereoWell, L::monitorWell })
        well (g, t, area.toFloat());

    // The title strip, opaque, with wells behind its controls.
    const auto strip = L::titleStrip.toFloat();
    g.setGradientFill (juce::ColourGradient (t.strip.brighter (t.isDark ? 0.08f : 0.0f), 0.0f, strip.getY(),
                                             t.strip.darker (t.isDark ? 0.1f : 0.03f), 0.0f, strip.getBottom(), false));
    g.fillRect (strip);
    g.setColour (t.outline);
    g.fillRect (0.0f, strip.getBottom() - 0.5f, W, 1.0f);
    well (g, t, L::choicesWell.toFloat());
    well (g, t, L::readoutsWell.toFloat());
    logo (g, t, face);
    makersMark (g, t, face);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: vantorel-draw-backgrounds RESOURCES_DIR\n");
        return 2;
    }
    const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    juce::MemoryBlock fontData;
    if (! dir.getChildFile ("Metropolis-Regular.ttf").loadFileAsData (fontData))
    {
        std::fprintf (stderr, "cannot read the typeface in %s\n", dir.getFullPathName().toRawUTF8());
        return 1;
    }
    auto face = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    for (const auto& [name, theme] : { std::pair { "background_light.png", &Palette::light() }, std::pair { "background_dark.png", &Palette::dark() } })
    {
        if (! writePng (draw (*theme, face), dir.getChildFile (name)))
            return 1;
    }
    return 0;
}
