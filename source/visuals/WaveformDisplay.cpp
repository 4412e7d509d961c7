#include "WaveformDisplay.h"
#include "VantorelLookAndFeel.h"

#include <algorithm>

struct WaveformDisplay::Colours
{
    juce::Colour background, grid, band, threshold, text, inputLine, inputFill, outputLine, outputFill, loudness, reduction, increase;
};

WaveformDisplay::WaveformDisplay()
    : inputHistory ((size_t) defaultPoints, silenceDb),
      outputHistory ((size_t) defaultPoints, silenceDb),
      loudnessHistory ((size_t) defaultPoints, silenceDb),
      gainReductionHistory ((size_t) defaultPoints, 0.0f),
      gainIncreaseHistory ((size_t) defaultPoints, 0.0f)
{
}

WaveformDisplay::Colours WaveformDisplay::colours() const
{
    if (auto* lf = dynamic_cast<VantorelLookAndFeel*> (&getLookAndFeel()))
    {
        const bool dark = lf->darkTheme;
        const auto grid = dark ? lf->displayGridDark : lf->displayGridLight;
        return { dark ? lf->displayBackgroundDark : lf->displayBackgroundLight, grid, grid,
                 dark ? lf->displayThresholdDark : lf->displayThresholdLight,
                 dark ? lf->displayTextDark : lf->displayTextLight,
                 dark ? lf->inputLineDark : lf->inputLineLight, dark ? lf->inputFillDark : lf->inputFillLight,
                 dark ? lf->outputLineDark : lf->outputLineLight, dark ? lf->outputFillDark : lf->outputFillLight,
                 lf->loudnessColour, lf->downwardAccent, lf->upwardAccent };
    }
    return { juce::Colour (0xff1a1a1a), juce::Colour (0xff444648), juce::Colour (0xff00b4ff), juce::Colour (0xff00b4ff),
             juce::Colour (0xffd3d3d3), juce::Colour (0xff6a6a6a), juce::Colour (0xff505050), juce::Colour (0xffa0a0a0),
             juce::Colour (0xff606060), juce::Colour (0xffaafcff), juce::Colour (0xffaa55ff), juce::Colour (0xff55ffaa) };
}

float WaveformDisplay::yOf (float v, float h) const noexcept
{
    return (1.0f - (v - viewBottomDb) / (viewTopDb - viewBottomDb)) * h;
}

void WaveformDisplay::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    scrollBy (wheel.deltaY);
}

void WaveformDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    resetView();
}

void WaveformDisplay::scrollBy (float deltaY)
{
    const float b = juce::jlimit (minViewBottomDb, maxViewBottomDb, viewBottomDb - 10.0f * deltaY);
    const float t = 3.0f - (juce::jlimit (-40.0f, -24.0f, b) + 40.0f) * 1.5f / 16.0f;
    if (t - b < 12.0f)
        return;
    viewBottomDb = b;
    viewTopDb = t;
    repaint();
}

void WaveformDisplay::resetView()
{
    viewBottomDb = -40.0f;
    viewTopDb = 3.0f;
    repaint();
}

juce::Path WaveformDisplay::curve (const std::vector<float>& values, float w, float h, float offsetDb, float sign) const
{
    juce::Path p;
    const int n = static_cast<int> (values.size());
    if (n == 0)
        return p;
    const int k = thinningFor (n);
    const float dx = n > 1 ? w / (float) (n - 1) : 0.0f;
    for (int i = 0; i < n; i += k)
    {
        const float x = (float) i * dx;
        const float y = yOf (sign * values[(size_t) i] + offsetDb, h);
        if (i == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }
    return p;
}

void WaveformDisplay::drawLevelTrace (juce::Graphics& g, const std::vector<float>& values, juce::Colour line,
                                      juce::Colour fill, float bottomAlpha, float w, float h) const
{
    if (values.empty())
        return;
    const auto p = curve (values, w, h, 0.0f, 1.0f);
    auto area = p;
    area.lineTo (w, h);
    area.lineTo (0.0f, h);
    area.closeSubPath();

    const auto bottom = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * bottomAlpha));
    g.setGradientFill (juce::ColourGradient (fill.withAlpha (bottom), w / 2.0f, h, fill.withAlpha ((juce::uint8) 26), w / 2.0f, 0.0f, false));
    g.fillPath (area);
    g.setColour (line);
    g.strokePath (p, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void WaveformDisplay::drawGainTrace (juce::Graphics& g, const std::vector<float>& values, juce::Colour c, bool reduction,
                                     float w, float h) const
{
    // Without any gain change there is nothing to show; the trace would only retrace the 0 dB or
    // -40 dB line, and a graph of silence would not look empty.
    if (std::all_of (values.begin(), values.end(), [] (float v) { return juce::exactlyEqual (v, 0.0f); }))
        return;
    // Reduction hangs below 0 dB by its amount; increase rises above -40 dB by its amount.
    const auto p = reduction ? curve (values, w, h, 0.0f, -1.0f) : curve (values, w, h, -40.0f, 1.0f);
    const float base = yOf (reduction ? 0.0f : -40.0f, h);
    auto area = p;
    area.lineTo (w, base);
    area.lineTo (0.0f, base);
    area.closeSubPath();

    g.setGradientFill (reduction ? juce::ColourGradient (c.withAlpha ((juce::uint8) 64), w / 2.0f, base, c.withAlpha ((juce::uint8) 13), w / 2.0f, h, false)
                                 : juce::ColourGradient (c.withAlpha ((juce::uint8) 76), w / 2.0f, base, c.withAlpha ((juce::uint8) 13), w / 2.0f, 0.0f, false));
    g.fillPath (area);
    g.setColour (c.withAlpha ((juce::uint8) 204));
    g.strokePath (p, juce::PathStrokeType (1.5f));
}

void WaveformDisplay::paint (juce::Graphics& g)
{
    const auto c = colours();
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setColour (c.background);
    g.fillRect (0.0f, 0.0f, w, h);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, getWidth(), getHeight());

    const float step = gridStep();
    g.setColour (c.grid.withAlpha ((juce::uint8) 204));
    for (float level = std::ceil (viewBottomDb / step) * step; level <= std::floor (viewTopDb / step) * step; level += step)
        g.drawLine (0.0f, yOf (level, h), w, yOf (level, h), 0.8f);

    const float y1 = yOf (lowerThreshold, h), y2 = yOf (upperThreshold, h);
    g.setColour (c.band.withAlpha ((juce::uint8) 13));
    g.fillRect (0.0f, juce::jmin (y1, y2), w, std::abs (y1 - y2));

    drawLevelTrace (g, inputHistory, c.inputLine, c.inputFill, 0.3f, w, h);
    drawLevelTrace (g, outputHistory, c.outputLine, c.outputFill, 0.5f, w, h);
    drawGainTrace (g, gainReductionHistory, c.reduction, true, w, h);
    drawGainTrace (g, gainIncreaseHistory, c.increase, false, w, h);
    drawLevelTrace (g, loudnessHistory, c.loudness, c.loudness, 0.0f, w, h);

    g.setColour (c.threshold.withAlpha ((juce::uint8) 204));
    for (float threshold : { lowerThreshold, upperThreshold })
    {
        const float y = yOf (threshold, h);
        for (float x = 0.0f; x < w; x += 12.0f)
            g.drawLine (x, y, juce::jmin (x + 8.0f, w), y, 1.2f);
    }

    // The scale, on the platform's default face, each label ending a little above its line so that
    // no grid line runs through the text; then the loudness readout.
    g.setFont (12.0f);
    g.setColour (c.text);
    for (float level = std::ceil (viewBottomDb / step) * step; level <= std::floor (viewTopDb / step) * step; level += step)
        g.drawText (juce::String (juce::roundToInt (level)) + " dB", (int) (w - 70.0f), (int) yOf (level, h) - 23, 60, 20,
                    juce::Justification::bottomRight, true);

    if (! loudnessHistory.empty())
    {
        const float l = loudnessHistory.back();
        g.setColour (c.loudness);
        g.drawText ("LU: " + juce::String (l, 1) + " dB", (int) (w - 140.0f), (int) (yOf (l, h) - 30.0f), 100, 20,
                    juce::Justification::centred, true);
    }
}
