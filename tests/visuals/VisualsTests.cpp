/*
 * Tests for the palette, look-and-feel drawing, meter ballistics and the level graph. Components
 * are painted into cleared images and single pixels are sampled, so most checks depend on exact
 * coordinates inside the component. Each test that attaches the look-and-feel detaches it again
 * before the component or the look-and-feel leaves scope. Theme changes are made by flipping
 * darkTheme on the same look-and-feel object.
 */
#include "support/Contrast.h"
#include "visuals/VUMeter.h"
#include "visuals/VantorelLookAndFeel.h"
#include "visuals/WaveformDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::Image render (juce::Component& c, int w, int h)
{
    // Bounds come first because painting uses the component's size; the image is cleared, so
    // anything left unpainted reads as transparent black.
    c.setBounds (0, 0, w, h);
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// The colour drawn at a point, compared without the alpha channel.
juce::uint32 rgbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB() & 0x00ffffffu;
}

// The same mask applied to a palette colour, so both sides of a pixel comparison drop alpha alike.
juce::uint32 rgb (juce::Colour c) { return c.getARGB() & 0x00ffffffu; }
} // namespace

TEST (LookAndFeelPalette, DerivedColoursAreExact)
{
    const auto& light = Palette::light();
    const auto& dark = Palette::dark();
    // Unlike the pixel checks, these expectations are full ARGB words, so the alpha byte is
    // checked too.
    const std::pair<juce::Colour, juce::uint32> cases[] = {
        { light.graphGrid, 0xffd7d8d8 },    { light.graphThreshold, 0xff9e9e9e }, { light.graphText, 0xff4c4e4e },
        { light.inputLine, 0x4c2a2d2e },    { light.inputFill, 0x4ccfd3d6 },      { dark.graphGrid, 0xff48494a },
        { dark.graphText, 0xffc1bfbe },     { dark.inputLine, 0x66d5d2d1 },       { dark.inputFill, 0x66302c29 },
        { light.accent, 0xff00bfff },       { light.downwardAccent, 0xffaa55ff }, { light.upwardAccent, 0xff55ffaa },
        { dark.accent, 0xff00bfff },        { dark.downwardAccent, 0xffaa55ff },  { dark.upwardAccent, 0xff55ffaa },
        { light.meterEmpty, 0xff1a1a1a },   { dark.meterEmpty, 0xff1a1a1a },      { light.upwardInPictures, 0xff2bc98a },
    };
    // On failure the expected value is printed in hexadecimal.
    for (auto [colour, expected] : cases)
        EXPECT_EQ (colour.getARGB(), expected) << std::hex << expected;

    VantorelLookAndFeel lf;
    EXPECT_FALSE (lf.darkTheme);
    // palette() hands back one of the two shared palettes, chosen by darkTheme at call time, so
    // identity is compared by address; a new look-and-feel starts light.
    EXPECT_EQ (&lf.palette(), &light);
    lf.darkTheme = true;
    EXPECT_EQ (&lf.palette(), &dark);
    EXPECT_NE (light.panel, dark.panel);
    EXPECT_NE (light.text, dark.text);
}

TEST (LookAndFeelPalette, TypefaceAndFonts)
{
    VantorelLookAndFeel lf;
    ASSERT_NE (lf.typeface, nullptr);
    EXPECT_EQ (lf.typeface->getName(), "Metropolis");
    juce::Label label;
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lf.getAlertWindowTitleFont().getHeight(), 16.0f);
    EXPECT_TRUE (lf.getAlertWindowTitleFont().isBold());
    juce::TextButton value ("x"), other ("value");
    // Only the choice role enlarges the font: a 20 px button gets 19 px, while a plain button
    // whose text is "value" stays at 12 px.
    setRole (value, ControlRole::choice);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (value, 20).getHeight(), 19.0f);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (other, 20).getHeight(), 12.0f);
}

TEST (LookAndFeelPalette, ControlsStandOutFromWhatTheySitOn)
{
    VantorelLookAndFeel lf;
    struct Case
    {
        const char* what;
        bool dark;
        // Function pointers rather than stored colours, so each colour is read after darkTheme has
        // been switched for that case.
        juce::Colour (*object) (const VantorelLookAndFeel&);
        juce::Colour (*around) (const VantorelLookAndFeel&);
    };
    const Case cases[] = {
        { "knob pointer on the knob", false, [] (const VantorelLookAndFeel& l) { return l.knobPointer(); }, [] (const VantorelLookAndFeel& l) { return l.palette().panel; } },
        { "knob pointer on the knob", true, [] (const VantorelLookAndFeel& l) { return l.knobPointer(); }, [] (const VantorelLookAndFeel& l) { return l.palette().panel; } },
        { "text field in a dialog", false, [] (const VantorelLookAndFeel& l) { return l.dialogTextFieldFill(); }, [] (const VantorelLookAndFeel& l) { return l.palette().background; } },
    };
    for (const auto& c : cases)
    {
        lf.darkTheme = c.dark;
        // visibleContrast is the threshold from Contrast.h; the message names the case and theme
        // on failure.
        EXPECT_GE (contrast (c.object (lf), c.around (lf)), visibleContrast) << c.what << (c.dark ? " (dark)" : " (light)");
    }
}

TEST (LookAndFeelDrawing, KnobPointerStandsOutInBothThemes)
{
    VantorelLookAndFeel lf;
    for (bool dark : { false, true })
    {
        lf.darkTheme = dark;
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setLookAndFeel (&lf);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.5); // the pointer straight up, on the bevel ring, 39 pixels above the centre
        const auto image = render (knob, 100, 100);
        knob.setLookAndFeel (nullptr);
        // With a 100 px knob the centre is (50, 50), so (50, 11) is the pointer 39 px above it,
        // (44, 11) the ring six pixels to its left, and (50, 50) the face.
        const auto pointer = image.getPixelAt (50, 11);
        EXPECT_GE (contrast (pointer, image.getPixelAt (44, 11)), visibleContrast) << "against the ring beside it, dark " << dark;
        EXPECT_GE (contrast (pointer, image.getPixelAt (50, 50)), visibleContrast) << "against the face, dark " << dark;
    }
}

TEST (LookAndFeelDrawing, KnobArcColourFollowsTheRole)
{
    VantorelLookAndFeel lf;
    // A knob named after a stage but given no role is drawn plainly.
    const std::tuple<const char*, ControlRole, juce::Colour> cases[] = { { "downRatio", ControlRole::downward, lf.palette().downwardAccent },
                                                                         { "upwKnee", ControlRole::upward, lf.palette().upwardAccent },
                                                                         { "attack", ControlRole::plain, lf.palette().accentBright },
                                                                         { "downRatio", ControlRole::plain, lf.palette().accentBright } };
    for (auto [name, role, expected] : cases)
    {
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setName (name);
        setRole (knob, role);
        knob.setLookAndFeel (&lf);
        knob.setRange (0.0, 1.0);
        // At full value the arc covers the whole sweep, so it must cross the left edge near mid
        // height.
        knob.setValue (1.0);
        const auto image = render (knob, 100, 100);
        knob.setLookAndFeel (nullptr);
        // The arc passes over the knob's left edge at mid height (angles run through 9 o'clock).
        bool found = false;
        // Searches a 12 by 11 pixel patch and accepts a near match (alpha over 200, each channel
        // within 11) to allow for anti-aliased edges.
        for (int x = 0; x < 12 && ! found; ++x)
            for (int y = 45; y < 56 && ! found; ++y)
            {
                const auto c = image.getPixelAt (x, y);
                found = c.getAlpha() > 200 && std::abs ((int) c.getRed() - (int) expected.getRed()) < 12
                        && std::abs ((int) c.getGreen() - (int) expected.getGreen()) < 12 && std::abs ((int) c.getBlue() - (int) expected.getBlue()) < 12;
            }
        EXPECT_TRUE (found) << name;
    }
}

TEST (LookAndFeelDrawing, ValueBoxesAreDarkPillsInBothThemes)
{
    VantorelLookAndFeel lf;
    for (bool dark : { false, true })
    {
        lf.darkTheme = dark;
        juce::Label status ({}, "Hover over a control");
        setRole (status, ControlRole::valueBox);
        status.setLookAndFeel (&lf);
        const auto image = render (status, 200, 24);
        status.setLookAndFeel (nullptr);
        // Two pixels below the top, inside the pill, the fill is the same word in both themes.
        EXPECT_EQ (image.getPixelAt (100, 2).getARGB(), 0xff171717u) << dark;
    }
}

// The fill a button gets from its role and state, whatever its name and text: a button named and
// labelled like BYPASS or a choice, but given no role, is a plain pill.
TEST (LookAndFeelDrawing, ButtonsDrawByTheirRole)
{
    VantorelLookAndFeel lf;
    // A choice button that is off draws no fill, so its expected pixel is transparent black.
    const auto panel = lf.palette().panel, none = juce::Colours::transparentBlack;
    const std::tuple<const char*, ControlRole, bool, juce::Colour> cases[] = {
        { "BYPASS", ControlRole::bypass, true, lf.palette().warning },    { "BYPASS", ControlRole::bypass, false, panel },
        { "AUTO", ControlRole::autoGain, true, lf.palette().caution },    { "AUTO", ControlRole::autoGain, false, panel },
        { "PEAK", ControlRole::choice, false, none },                      { "BYPASS", ControlRole::plain, true, panel },
        { "AUTO", ControlRole::plain, true, panel },                       { "value", ControlRole::plain, false, panel },
    };
    for (auto [text, role, on, expected] : cases)
    {
        juce::TextButton button (text);
        setRole (button, role);
        button.setToggleState (on, juce::dontSendNotification);
        button.setSize (90, 26);
        juce::Image image (juce::Image::ARGB, 90, 26, true);
        {
            juce::Graphics g (image);
            // Calling drawButtonBackground directly with no hover and no press paints only the
            // resting fill, without the text.
            lf.drawButtonBackground (g, button, {}, false, false);
        }
        // Left of the text, inside the pill.
        EXPECT_EQ (image.getPixelAt (12, 13).getARGB(), expected.getARGB()) << text << " role " << (int) role << " on " << on;
    }
}

TEST (VUMeterTest, SmoothingAndHold)
{
    VUMeter meter;
    // A rise to 0 dB shows after a single tick.
    meter.setLevels (0.0f, 0.0f);
    meter.advance();
    EXPECT_FLOAT_EQ (meter.levelDisplay, 0.0f) << "rises are instant";
    meter.setLevels (-20.0f, -20.0f);
    // A fall from 0 to -20 dB is gradual: after 9 ticks the display is within 1 dB of -20 but has
    // not yet passed -19.3.
    for (int i = 0; i < 9; ++i)
        meter.advance();
    EXPECT_NEAR (meter.levelDisplay, -20.0f, 1.0f);
    EXPECT_GT (meter.levelDisplay, -20.0f + 0.7f);

    VUMeter hold;
    // The peak hold takes the second argument at once, without waiting for advance().
    hold.setLevels (-10.0f, 3.0f);
    EXPECT_FLOAT_EQ (hold.peakHold, 3.0f);
    // Ticks 1 to 60 leave the hold at 3 dB; tick 61 drops it to 2.5 dB.
    for (int i = 0; i < 60; ++i)
        hold.advance();
    EXPECT_FLOAT_EQ (hold.peakHold, 3.0f) << "held for 60 ticks";
    hold.advance();
    EXPECT_FLOAT_EQ (hold.peakHold, 2.5f) << "then falls 0.5 dB per tick";
    // A 12 dB peak is clamped to a 6 dB target.
    hold.setLevels (-10.0f, 12.0f);
    EXPECT_FLOAT_EQ (hold.peakTarget, 6.0f) << "clamped to the top of the scale";
}

TEST (VUMeterTest, PaintedColours)
{
    VantorelLookAndFeel lf;
    VUMeter meter;
    meter.setLookAndFeel (&lf);

    // A new meter shows -72 dB, so the whole column is the empty colour.
    auto image = render (meter, 10, 156);
    EXPECT_EQ (rgbAt (image, 5, 100), 0x1a1a1au) << "empty at -72 dB";
    EXPECT_EQ (rgbAt (image, 5, 150), 0x1a1a1au);

    // Writing the display fields directly skips the ballistics, so the picture shows exactly 0 dB.
    meter.levelDisplay = meter.peakDisplay = 0.0f;
    image = render (meter, 10, 156);
    EXPECT_EQ (rgbAt (image, 5, 100), rgb (lf.palette().accent)) << "body up to 0 dB";
    // Row 5 lies above the 0 dB mark, where only levels over 0 dB are painted red.
    EXPECT_EQ (rgbAt (image, 5, 5), 0x1a1a1au) << "no red at exactly 0 dB";

    meter.levelDisplay = 6.0f;
    meter.peakDisplay = 6.0f;
    image = render (meter, 10, 156);
    EXPECT_EQ (rgbAt (image, 5, 5), rgb (lf.palette().warning)) << "red above 0 dB";
    meter.setLookAndFeel (nullptr);

    // With no look-and-feel attached the meter falls back to the dark palette.
    image = render (meter, 10, 156);
    EXPECT_EQ (rgbAt (image, 5, 100), rgb (Palette::dark().accent)) << "the dark palette under another look-and-feel";
    EXPECT_EQ (rgbAt (image, 5, 5), rgb (Palette::dark().warning));
}

TEST (WaveformDisplayTest, ViewRules)
{
    WaveformDisplay d;
    EXPECT_FLOAT_EQ (d.gridStep(), 12.0f);
    // A positive wheel amount lowers the view; the default bottom of -40 dB is already the lowest.
    d.scrollBy (2.0f); // already the lowest view
    EXPECT_FLOAT_EQ (d.viewBottomDb, -40.0f);
    // Scrolling the other way raises the bottom to at most -20 dB; that view has its top at 1.5 dB
    // and a 6 dB grid.
    d.scrollBy (-2.0f); // raises the bottom, as far as -20 dB
    EXPECT_FLOAT_EQ (d.viewBottomDb, -20.0f);
    EXPECT_FLOAT_EQ (d.viewTopDb, 1.5f);
    EXPECT_FLOAT_EQ (d.gridStep(), 6.0f);
    // Half a wheel step lowers the bottom by 5 dB to -25, and the top becomes 3 − 15 × 1.5 / 16 ≈
    // 1.594 dB.
    d.scrollBy (0.5f);
    EXPECT_FLOAT_EQ (d.viewBottomDb, -25.0f);
    EXPECT_NEAR (d.viewTopDb, 3.0f - 15.0f * 1.5f / 16.0f, 1e-5f);
    d.resetView();
    EXPECT_FLOAT_EQ (d.viewBottomDb, -40.0f);
    EXPECT_FLOAT_EQ (d.viewTopDb, 3.0f);

    // A 360 px width draws every point; 1024 px thins by 3.
    EXPECT_EQ (WaveformDisplay::thinningFor (360), 1);
    EXPECT_EQ (WaveformDisplay::thinningFor (1024), 3);
}

TEST (WaveformDisplayTest, NoGridLineRunsThroughAScaleLabel)
{
    VantorelLookAndFeel lf;
    for (bool dark : { false, true })
        for (float wheel : { 0.0f, -2.0f }) // the default view (12 dB steps) and the highest (6 dB steps)
        {
            lf.darkTheme = dark;
            WaveformDisplay d;
            d.setLookAndFeel (&lf);
            d.scrollBy (wheel);
            d.upperThreshold = -15.0f; // dashed lines away from every grid line
            d.lowerThreshold = -27.0f;
            // A 1000 by 345 graph; the label strip tested is from x = 930 to x = 989.
            const auto image = render (d, 1000, 345);
            d.setLookAndFeel (nullptr);

            // Rows are uniform across the graph except where a label is drawn; x = 20 has none.
            auto textPixelsIn = [&image] (int top, int bottom)
            {
                int count = 0;
                for (int y = juce::jmax (0, top); y <= juce::jmin (image.getHeight() - 1, bottom); ++y)
                    for (int x = image.getWidth() - 70; x < image.getWidth() - 10; ++x)
                        count += image.getPixelAt (x, y) != image.getPixelAt (20, y) ? 1 : 0;
                return count;
            };
            const float step = d.gridStep();
            // Starts at the lowest multiple of the step at or above the bottom: for -40 dB in 12
            // dB steps the lines are at -36, -24, -12 and 0 dB.
            for (float level = std::ceil (d.viewBottomDb / step) * step; level <= d.viewTopDb; level += step)
            {
                const int line = (int) d.yOf (level, 345.0f);
                const auto where = juce::String (level) + " dB, dark " + juce::String ((int) dark) + ", wheel " + juce::String (wheel);
                // Each line must have label pixels within 20 rows, but none on the line's own row
                // or the rows next to it.
                EXPECT_GT (textPixelsIn (line - 20, line + 20), 0) << "a label for the line at " << where;
                EXPECT_EQ (textPixelsIn (line - 1, line + 1), 0) << "the line at " << where << " runs through text";
            }
        }
}

TEST (WaveformDisplayTest, PaintsThemeAndFallbackBackgrounds)
{
    VantorelLookAndFeel lf;
    WaveformDisplay d;
    const float y = d.yOf (-6.0f, 300.0f);
    // The default view spans -40 to 3 dB, 43 dB, and -6 dB lies 9 dB below the top, so it sits
    // 9/43 of the way down 300 px, about 62.8.
    EXPECT_NEAR (y, 300.0f * 9.0f / 43.0f, 1e-3f);

    auto image = render (d, 400, 300);
    // With no look-and-feel the graph uses the dark palette; row 290 is near the bottom, away from
    // the grid lines.
    EXPECT_EQ (rgbAt (image, 200, 290), 0x1a1a1au) << "the dark palette under another look-and-feel";

    d.setLookAndFeel (&lf);
    image = render (d, 400, 300);
    EXPECT_EQ (rgbAt (image, 200, 250), rgb (Palette::light().graphBackground));
    lf.darkTheme = true;
    // Every history entry reads 6 dB of reduction, so the tint covers the graph's whole width.
    std::fill (d.gainReductionHistory.begin(), d.gainReductionHistory.end(), 6.0f);
    image = render (d, 400, 300);
    EXPECT_EQ (rgbAt (image, 200, 290), rgb (Palette::dark().graphBackground));
    // 6 dB of reduction hangs from 0 dB down to -6 dB: the area between is tinted.
    const int mid = juce::roundToInt ((d.yOf (0.0f, 300.0f) + d.yOf (-6.0f, 300.0f)) / 2.0f);
    EXPECT_NE (rgbAt (image, 200, mid), rgb (Palette::dark().graphBackground));
    d.setLookAndFeel (nullptr);
}
