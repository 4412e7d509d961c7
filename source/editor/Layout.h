#pragma once

#include <juce_graphics/juce_graphics.h>

// Where everything sits in the 1000 x 750 design space: the editor's controls, the sections that
// hold them, and the shapes the artwork program paints into the background pictures behind them.
// The editor and the artwork read these same declarations, so a panel or well cannot drift away
// from the controls it belongs to.
namespace Layout
{
template <typename T>
struct Area
{
    T x, y, w, h;

    constexpr T right() const { return x + w; }
    constexpr T bottom() const { return y + h; }
    constexpr Area withX (T newX) const { return { newX, y, w, h }; }
    constexpr Area expanded (T dx, T dy) const { return { x - dx, y - dy, w + dx + dx, h + dy + dy }; }
    constexpr Area unitedWith (Area o) const
    {
        const T l = x < o.x ? x : o.x, t = y < o.y ? y : o.y;
        const T r = right() > o.right() ? right() : o.right(), b = bottom() > o.bottom() ? bottom() : o.bottom();
        return { l, t, r - l, b - t };
    }
    constexpr bool contains (Area o) const { return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom(); }

    juce::Rectangle<T> rect() const { return { x, y, w, h }; }
    juce::Rectangle<float> toFloat() const { return { (float) x, (float) y, (float) w, (float) h }; }
};

using Box = Area<int>;

template <typename... Rest>
constexpr Box unite (Box first, Rest... rest)
{
    ((first = first.unitedWith (rest)), ...);
    return first;
}

// A control's rectangle in the coordinates of the section that holds it.
inline juce::Rectangle<int> within (Box section, Box control) { return { control.x - section.x, control.y - section.y, control.w, control.h }; }

constexpr Box window { 0, 0, 1000, 750 };
// The same box on the other side of the window's vertical centre line.
constexpr Box mirrored (Box b) { return b.withX (window.w - b.x - b.w); }

//==============================================================================
// The title strip: the stepping choices, the three readouts and BYPASS; the maker's mark at its
// right end opens the About box.
constexpr Box titleStrip { 0, 0, window.w, 33 };
constexpr Box modeLabel { 275, 2, 105, 32 };
constexpr Box modeButton { 340, 2, 60, 32 };
constexpr Box clipLabel { 400, 2, 80, 32 };
constexpr Box clipButton { 450, 2, 60, 32 };
constexpr Box osLabel { 510, 2, 80, 32 };
constexpr Box osButton { 545, 2, 60, 32 };
constexpr Box grLabel { 605, 2, 70, 32 };
constexpr Box luLabel = grLabel.withX (grLabel.x + 75);
constexpr Box giLabel = grLabel.withX (luLabel.x + 80);
constexpr Box bypassButton { giLabel.x + 80, 4, 90, 26 };
constexpr Box titleStripControls = unite (modeLabel, modeButton, clipLabel, clipButton, osLabel, osButton, grLabel, luLabel,
                                          giLabel, bypassButton);
// Beside BYPASS and never over it.
constexpr Box aboutHotSpot { bypassButton.right(), 0, window.w - bypassButton.right(), titleStrip.h };

//==============================================================================
// The level graph, seen through the picture's nearly transparent window, with the theme switch
// and the preset bar over its lower edge.
constexpr Box graph { 0, titleStrip.bottom(), window.w, 313 };
constexpr Box themeButton { 15, graph.bottom() - 41, 30, 30 };
constexpr Box presetBar { (window.w - 860) / 2, graph.bottom() - 41, 860, 35 };
// The CURVE switch at the graph's top left, and the transfer curve's inset under it, over the
// graph's oldest seconds.
constexpr Box curveButton { 10, graph.y + 5, 76, 24 };
constexpr Box curveInset { 10, curveButton.bottom() + 4, 236, 236 };
constexpr Box curvePanel = unite (curveButton, curveInset);
static_assert (curveInset.bottom() < presetBar.y, "the curve stays clear of the preset bar");
// Over the graph's top edge while a monitor plays instead of the output.
constexpr Box monitorTag { (window.w - 200) / 2, graph.y + 6, 200, 22 };

//==============================================================================
// The routing row under the graph, in three groups: the key (KEY, KEY GAIN, the NO KEY lamp),
// the stereo handling (STEREO, LINK, DET) and what is heard (MONITOR).
constexpr int routingY = graph.bottom() + 12, routingH = 28;
constexpr Box keyLabel { 22, routingY, 38, routingH };
constexpr Box keyButton { 62, routingY, 48, routingH };
constexpr Box keyGainBar { 114, routingY + 2, 140, 24 };
constexpr Box keyGainValue { 256, routingY, 64, routingH };
constexpr Box noKeyLamp { 322, routingY + 3, 62, 22 };
constexpr Box stereoLabel { 410, routingY, 68, routingH };
constexpr Box stereoButton { 482, routingY, 50, routingH };
constexpr Box linkBar { 540, routingY + 2, 110, 24 };
constexpr Box linkValue { 652, routingY, 50, routingH };
constexpr Box detLabel { 708, routingY, 40, routingH };
constexpr Box detButton { 748, routingY, 58, routingH };
constexpr Box monitorLabel { 826, routingY, 80, routingH };
constexpr Box monitorButton { 908, routingY + 2, 68, 24 };
constexpr Box routingRow = unite (keyLabel, keyButton, keyGainBar, keyGainValue, noKeyLamp, stereoLabel, stereoButton, linkBar,
                                  linkValue, detLabel, detButton, monitorLabel, monitorButton);

//==============================================================================
// The input column at the left edge.
constexpr Box inputTitle { 30, 469, 65, 18 };
constexpr Box inputKnob { 14, 488, 98, 98 };
constexpr Box inCaption { 126, 407, 65, 18 };
constexpr Box inputMeterL { 138, 429, 18, window.h - 74 - 429 };
constexpr Box inputMeterR = inputMeterL.withX (160);
constexpr Box inputPeak { 124, window.h - 70, 65, 18 };
constexpr Box inputMeters = unite (inCaption, inputMeterL, inputMeterR, inputPeak);
constexpr Box mixBar { 13, 596, 100, 25 };
constexpr Box mixValue { mixBar.x + 22, mixBar.y + 24, 60, 30 };
constexpr Box inputColumn = unite (inputTitle, inputKnob, inputMeters, mixBar, mixValue);

// The output column at the right edge.
constexpr Box makeupTitle { window.w - 95, 469, 65, 18 };
constexpr Box makeupKnob { window.w - 111, 488, 98, 98 };
constexpr Box outCaption { window.w - 190, 407, 65, 18 };
constexpr Box outputMeterL = inputMeterL.withX (window.w - 177);
constexpr Box outputMeterR = inputMeterL.withX (window.w - 155);
constexpr Box outputPeak = inputPeak.withX (window.w - 190);
constexpr Box outputMeters = unite (outCaption, outputMeterL, outputMeterR, outputPeak);
constexpr Box autoButton { window.w - 101, 595, 80, 28 };
constexpr Box autoGainValue { autoButton.x + 6, autoButton.y + 27, 70, 30 };
// The upward stage's floor, under the auto gain's value, beside the upward panel.
constexpr Box floorBar { window.w - 111, autoGainValue.bottom() + 4, 100, 25 };
constexpr Box floorValue { floorBar.x + 20, floorBar.y + 22, 60, 26 };
constexpr Box outputColumn = unite (makeupTitle, makeupKnob, outputMeters, autoButton, autoGainValue, floorBar, floorValue);

//==============================================================================
// The three knob panels: downward, centre, upward, each with titles in two rows.
constexpr Box downRatioTitle { 219, 424, 123, 13 };
constexpr Box downRatioKnob { 228, 439, 105, 105 };
constexpr Box downKneeTitle { 219, 561, 123, 13 };
constexpr Box downKneeKnob { 228, 576, 105, 105 };
constexpr Box downwardKnobs = unite (downRatioTitle, downRatioKnob, downKneeTitle, downKneeKnob);

constexpr Box targetTitle { 368, 424, 118, 13 };
constexpr Box targetKnob { 370, 435, 114, 114 };
constexpr Box rangeTitle { 512, 424, 119, 13 };
constexpr Box rangeKnob { 514, 435, 114, 114 };
constexpr Box attackTitle { 368, 561, 118, 13 };
constexpr Box attackKnob { 374, 576, 105, 105 };
constexpr Box releaseTitle { 512, 561, 119, 13 };
constexpr Box releaseKnob { 519, 576, 105, 105 };
constexpr Box centreKnobs = unite (targetTitle, targetKnob, rangeTitle, rangeKnob, attackTitle, attackKnob, releaseTitle, releaseKnob);

constexpr Box upwRatioTitle { 657, 424, 123, 13 };
constexpr Box upwRatioKnob { 666, 439, 105, 105 };
constexpr Box upwKneeTitle { 657, 561, 123, 13 };
constexpr Box upwKneeKnob { 666, 576, 105, 105 };
constexpr Box upwardKnobs = unite (upwRatioTitle, upwRatioKnob, upwKneeTitle, upwKneeKnob);

//==============================================================================
// The bottom strip, centred on the status bar.
constexpr Box statusBar { (window.w - 500) / 2, window.h - 30, 500, 20 };
constexpr Box lookaheadBar { statusBar.x - 230, window.h - 32, 160, 25 };
constexpr Box lookaheadValue { lookaheadBar.x + 150, window.h - 28, 80, 18 };
constexpr Box lfBiasBar { statusBar.x + 565, window.h - 32, 150, 25 };
constexpr Box lfBiasValue { lfBiasBar.x - 70, window.h - 28, 80, 18 };
constexpr Box bottomStrip = unite (lookaheadBar, lookaheadValue, lfBiasBar, lfBiasValue);

//==============================================================================
// Painted into the background pictures only.

// The graph's window: faintly shaded from just below the strip's edge to a pixel above the
// graph's bottom, where the opaque lower part begins.
constexpr float glassTop = (float) titleStrip.bottom() + 0.5f;
constexpr float glassBottom = (float) graph.bottom() - 1.0f;

// Panels behind the control groups, mirrored about the centre line.
constexpr Box inputColumnPanel { 6, 398, 192, 312 };
constexpr Box downwardPanel { 205, 398, 145, 305 };
constexpr Box centrePanel { 358, 398, 284, 305 };
constexpr Box upwardPanel = mirrored (downwardPanel);
constexpr Box outputColumnPanel = mirrored (inputColumnPanel);

// The coloured hairlines along the compression panels and the centres of their vertical captions.
constexpr Box downwardHairline { 207, 420, 2, 261 };
constexpr Box upwardHairline = mirrored (downwardHairline);
constexpr juce::Point<float> downwardCaptionCentre { 216.0f, 550.0f };
constexpr juce::Point<float> upwardCaptionCentre { 783.0f, 550.0f };

// Wells behind the bottom bars, the meters and the title-strip controls.
constexpr Box lookaheadWell = lookaheadBar.expanded (4, 3);
constexpr Box lfBiasWell = lfBiasBar.expanded (4, 3);
constexpr Box inputMeterWell = unite (inputMeterL, inputMeterR).expanded (4, 4);
constexpr Box outputMeterWell = unite (outputMeterL, outputMeterR).expanded (4, 4);
constexpr Box choicesWell { 270, 4, 332, 26 };
constexpr Box keyWell = unite (keyLabel, noKeyLamp).expanded (6, 1);
constexpr Box stereoWell = unite (stereoLabel, detButton).expanded (6, 1);
constexpr Box monitorWell = unite (monitorLabel, monitorButton).expanded (6, 1);
static_assert (keyWell.right() < stereoWell.x && stereoWell.right() < monitorWell.x && monitorWell.right() < window.w,
               "the routing row's groups stand apart");
static_assert (routingRow.expanded (0, 1).bottom() < inputColumnPanel.y, "the routing row sits above the panels");
constexpr Box readoutsWell { 606, 4, 228, 26 };

// The logo at the left end of the strip and the maker's mark at the right.
constexpr juce::Point<float> logoCentre { 24.0f, 16.5f };
constexpr Box logoText { 42, 6, 170, 22 };
constexpr Box makersMark { 944, 6, 54, 21 };
static_assert (aboutHotSpot.contains (makersMark), "the maker's mark is what opens the About box");
} // namespace Layout
