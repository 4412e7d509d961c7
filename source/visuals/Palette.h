#pragma once

#include <juce_graphics/juce_graphics.h>

// Every colour Vantorel draws with, by the part it plays, in a light and a dark instance: the
// editor's look-and-feel, its level graph and meters, the background pictures and the icon the
// artwork programs draw, and the render tool's pictures all read them here. Where a role keeps its
// colour in both themes, both instances hold the same value.
struct Palette
{
    bool isDark;

    // Surfaces.
    juce::Colour background; // the window below the graph, dialogs and menus
    juce::Colour panel;      // the control panels, knob bodies, buttons and the preset list
    juce::Colour panelEdge;  // the hairline round a panel (background pictures)
    juce::Colour strip;      // the title strip (background pictures)
    juce::Colour well;       // the recesses behind bars, meters and the strip's controls (background pictures)
    juce::Colour outline;    // the title strip's lower edge, text fields' frames

    // Text.
    juce::Colour text;          // values beside bars, readouts, menus, dialogs, the knobs' pointers
    juce::Colour strongText;    // the darkest (light theme) or brightest (dark theme) text colour
    juce::Colour secondaryText; // titles and captions

    // The level graph (the render tool's pictures draw the light theme's).
    juce::Colour graphBackground, graphGrid, graphThreshold, graphText;
    juce::Colour inputLine, inputFill, outputLine, outputFill, loudness;

    // The same in both themes.
    juce::Colour accent;           // value boxes' text, the meters' bodies, the logo's wave
    juce::Colour accentBright;     // the knobs' arcs, the meters' peaks
    juce::Colour downwardAccent;   // the downward stage: its knobs, its trace, its caption
    juce::Colour upwardAccent;     // the upward stage
    juce::Colour secondReduction;  // the second channel's (or the side's) reduction while the channels' gains differ
    juce::Colour upwardInPictures; // the upward stage in the background pictures and the logo
    juce::Colour warning;          // overs, BYPASS lit, loudness far too high
    juce::Colour caution;          // AUTO lit, readouts running high
    juce::Colour valueBox;         // the dark pill behind every value
    juce::Colour meterEmpty;       // the meters above their level
    juce::Colour litSwitchText;    // AUTO's and BYPASS's text while lit
    juce::Colour toggledText;      // any other button's text while on

    static const Palette& light();
    static const Palette& dark();
    static const Palette& forTheme (bool darkTheme) { return darkTheme ? dark() : light(); }

private:
    static Palette bothThemes();
};

inline Palette Palette::bothThemes()
{
    Palette p {};
    p.accent = juce::Colour (0xff00bfff);
    p.accentBright = juce::Colour (0xff33ccff);
    p.downwardAccent = juce::Colour (0xffaa55ff);
    p.upwardAccent = juce::Colour (0xff55ffaa);
    p.secondReduction = juce::Colour (0xffff6fb5);
    p.warning = juce::Colour (0xffff1744);
    p.caution = juce::Colour (0xffffc300);
    p.valueBox = juce::Colour (0xff171717); // black brightened by 0.1
    p.litSwitchText = juce::Colour (0xff1a1a3f);
    p.toggledText = juce::Colour (0xff202325);
    p.loudness = p.accent;
    return p;
}

inline const Palette& Palette::light()
{
    static const Palette palette = []
    {
        auto p = bothThemes();
        p.isDark = false;
        p.background = juce::Colour (0xfffafafa);
        p.panel = juce::Colour (0xffedeeee);
        p.panelEdge = juce::Colour (0xffdfe2e4);
        p.strip = juce::Colour (0xfff3f4f4);
        p.well = juce::Colour (0xffe3e5e6);
        p.outline = juce::Colour (0xffcfd3d6);
        p.text = juce::Colour (0xff2a2d2e);
        p.strongText = juce::Colour (0xff17191a);
        p.secondaryText = juce::Colour (0xff4a4e50);
        p.graphBackground = p.background;
        p.graphGrid = p.panel.darker (0.1f);
        p.graphThreshold = p.panel.darker (0.5f);
        p.graphText = p.strongText.brighter (0.3f);
        p.inputLine = p.text.withAlpha (0.3f);
        p.inputFill = p.outline.withAlpha (0.3f);
        p.outputLine = p.text;
        p.outputFill = p.outline;
        // The bright green fades on the pale panels.
        p.upwardInPictures = juce::Colour (0xff2bc98a);
        p.meterEmpty = dark().background; // the meters stay dark in the light theme
        return p;
    }();
    return palette;
}

inline const Palette& Palette::dark()
{
    static const Palette palette = []
    {
        auto p = bothThemes();
        p.isDark = true;
        p.background = juce::Colour (0xff1a1a1a);
        p.panel = juce::Colour (0xff242526);
        p.panelEdge = juce::Colour (0xff2f3031);
        p.strip = juce::Colour (0xff202122);
        p.well = juce::Colour (0xff151516);
        p.outline = juce::Colour (0xff302c29);
        p.text = juce::Colour (0xffd5d2d1);
        p.strongText = juce::Colour (0xffe8e6e5);
        p.secondaryText = juce::Colour (0xffb5b1af);
        p.graphBackground = p.background;
        p.graphGrid = p.panel.brighter (0.2f);
        p.graphThreshold = juce::Colour (0xffdedcdb);
        p.graphText = p.strongText.darker (0.2f);
        p.inputLine = p.text.withAlpha (0.4f);
        p.inputFill = p.outline.withAlpha (0.4f);
        p.outputLine = p.text;
        p.outputFill = p.outline;
        p.upwardInPictures = p.upwardAccent;
        p.meterEmpty = p.background;
        return p;
    }();
    return palette;
}
