/*
 * Renders a picture of one rendered file. The upper 64% of the plot shows short-term loudness in
 * and out against the true-peak ceiling. The lower part shows gain reduction downward and gain
 * increase upward from a centre line, with a title, legend and time axis in the editor's light
 * palette and typeface. draw scales each area from the data, trace turns a history into a path,
 * and fillUnder shades beneath it. write encodes the image to PNG in memory and hands the bytes to
 * TempFiles::replace.
 */
#include "LoudnessPicture.h"
#include "TempFiles.h"
#include "TimeAxis.h"
#include "visuals/VantorelLookAndFeel.h"

#include <cmath>

namespace
{
// Pixel margins around the plot: 'top' holds the title and legend, 'left' the scale labels,
// 'bottom' the time labels, and 'gap' separates the two areas.
constexpr float top = 40.0f, left = 56.0f, right = 16.0f, gap = 26.0f, bottom = 30.0f;

// A trace of one value every 100 ms across the plot; silence (-inf) drawn at the bottom. A single
// value (a file of 100 ms or less) holds for the whole file.
juce::Path trace (std::vector<float> values, juce::Rectangle<float> area, float lowest, float highest)
{
    juce::Path path;
    // Duplicating a single value gives two points, a flat line from edge to edge instead of a lone
    // point.
    if (values.size() == 1)
        values.push_back (values.front());
    const auto n = values.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Values beyond the scale are clamped to its edges. An empty vector gives an empty path,
        // which fillUnder skips.
        const float v = std::isfinite (values[i]) ? juce::jlimit (lowest, highest, values[i]) : lowest;
        // Points are spread evenly from the left edge to the right: 5 values land at 0, 25, 50, 75
        // and 100% of the width.
        const float x = area.getX() + area.getWidth() * (float) i / (float) std::max<size_t> (1, n - 1);
        const float y = juce::jmap (v, lowest, highest, area.getBottom(), area.getY());
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}

void fillUnder (juce::Graphics& g, const juce::Path& line, juce::Rectangle<float> area, float baseY, juce::Colour colour)
{
    if (line.isEmpty())
        return;
    juce::Path filled (line);
    // Closes the trace down to baseY at the right and left edges, so the fill reaches either the
    // bottom or the zero line.
    filled.lineTo (area.getRight(), baseY);
    filled.lineTo (area.getX(), baseY);
    filled.closeSubPath();
    g.setColour (colour);
    g.fillPath (filled);
}
} // namespace

namespace LoudnessPicture
{
juce::Image draw (const FileResult& r, double ceilingDbtp, int width, int height)
{
    VantorelLookAndFeel lf; // the editor's typeface
    const auto& colours = Palette::light();
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (colours.graphBackground);

    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    const auto plot = bounds.withTrimmedLeft (left).withTrimmedRight (right).withTrimmedTop (top).withTrimmedBottom (bottom);
    const auto loudnessArea = plot.withHeight (plot.getHeight() * 0.64f);
    const auto gainArea = plot.withTrimmedTop (loudnessArea.getHeight() + gap);

    // Loudness scale: from 6 dB above the ceiling down to 48 dB below the loudest reading.
    float loudest = (float) ceilingDbtp;
    // Starting from the ceiling keeps its dashed line on the scale.
    for (const auto* h : { &r.shortTermIn, &r.shortTermOut })
        for (float v : *h)
            if (std::isfinite (v))
                loudest = std::max (loudest, v);
    // Adds 3 dB, then rounds up to a multiple of 6. A loudest value of -1 gives 6 down to -48; 4.5
    // gives 12 down to -42. The span is always 54 dB, ten grid lines.
    const float highest = std::ceil ((loudest + 3.0f) / 6.0f) * 6.0f, lowest = highest - 54.0f;

    float largestGain = 6.0f;
    for (const auto* h : { &r.reductionHistory, &r.increaseHistory })
        for (float v : *h)
            largestGain = std::max (largestGain, v);
    // The gain scale is at least 6 dB and rounded up to a multiple of 6: a largest gain of 7.3 dB
    // gives ±12, gridded at -12, -6, 0, 6 and 12.
    largestGain = std::ceil (largestGain / 6.0f) * 6.0f;

    g.setFont (lf.uiFont (13.0f));
    auto grid = [&] (juce::Rectangle<float> area, float from, float to, float step, const char* unit)
    {
        // The 0.01 slack keeps the top line despite float steps. Only that top line gets the unit
        // after its number.
        for (float v = from; v <= to + 0.01f; v += step)
        {
            const float y = juce::jmap (v, from, to, area.getBottom(), area.getY());
            g.setColour (colours.graphGrid);
            g.drawHorizontalLine (juce::roundToInt (y), area.getX(), area.getRight());
            g.setColour (colours.graphText);
            g.drawText (juce::String (juce::roundToInt (v)) + (v >= to - 0.01f ? juce::String (" ") + unit : ""),
                        juce::Rectangle<float> (0.0f, y - 8.0f, left - 6.0f, 16.0f), juce::Justification::centredRight);
        }
    };
    grid (loudnessArea, lowest, highest, 6.0f, "LUFS");
    grid (gainArea, -largestGain, largestGain, largestGain / 2.0f, "dB");

    // Input and output short-term loudness, as the editor draws input and output levels.
    const auto inLine = trace (r.shortTermIn, loudnessArea, lowest, highest);
    const auto outLine = trace (r.shortTermOut, loudnessArea, lowest, highest);
    fillUnder (g, inLine, loudnessArea, loudnessArea.getBottom(), colours.inputFill);
    fillUnder (g, outLine, loudnessArea, loudnessArea.getBottom(), colours.outputFill.withAlpha (0.35f));
    g.setColour (colours.inputLine);
    g.strokePath (inLine, juce::PathStrokeType (1.5f));
    g.setColour (colours.outputLine);
    g.strokePath (outLine, juce::PathStrokeType (2.0f));

    // The true-peak ceiling, in the editor's warning colour.
    const float ceilingY = juce::jmap ((float) ceilingDbtp, lowest, highest, loudnessArea.getBottom(), loudnessArea.getY());
    g.setColour (colours.warning);
    const float dashes[] = { 6.0f, 4.0f };
    g.drawDashedLine ({ loudnessArea.getX(), ceilingY, loudnessArea.getRight(), ceilingY }, dashes, 2, 1.5f);

    // Gain reduction downwards, gain increase upwards, from the middle line.
    const float zeroY = gainArea.getCentreY();
    // Reductions are held as positive dB and negated here so they hang below the zero line.
    std::vector<float> down (r.reductionHistory), up (r.increaseHistory);
    for (auto& v : down)
        v = -v;
    const auto reductionLine = trace (down, gainArea, -largestGain, largestGain);
    const auto increaseLine = trace (up, gainArea, -largestGain, largestGain);
    fillUnder (g, reductionLine, gainArea, zeroY, colours.downwardAccent.withAlpha (0.35f));
    fillUnder (g, increaseLine, gainArea, zeroY, colours.upwardAccent.withAlpha (0.45f));
    g.setColour (colours.downwardAccent);
    g.strokePath (reductionLine, juce::PathStrokeType (1.5f));
    g.setColour (colours.upwardAccent.darker (0.2f));
    g.strokePath (increaseLine, juce::PathStrokeType (1.5f));

    // Title, legend and time axis.
    g.setColour (colours.graphText);
    g.setFont (lf.uiFont (15.0f, true));
    g.drawText (r.input.getFileName() + "  ->  " + r.output.getFileName(), bounds.withHeight (top).withTrimmedLeft (left),
                juce::Justification::centredLeft);
    g.setFont (lf.uiFont (13.0f));
    struct Key { const char* text; juce::Colour colour; };
    const auto ceilingText = "ceiling " + juce::String (ceilingDbtp, 1) + " dBTP";
    const Key keys[] = { { "short-term in", colours.inputLine }, { "short-term out", colours.outputLine },
                         { ceilingText.toRawUTF8(), colours.warning }, { "gain reduction", colours.downwardAccent }, { "gain increase", colours.upwardAccent.darker (0.2f) } };
    // Five legend entries, 135 px each, end at the right margin.
    float x = bounds.getRight() - right - 5 * 135.0f;
    for (const auto& k : keys)
    {
        g.setColour (k.colour);
        g.fillRect (x, top / 2.0f - 1.5f, 16.0f, 3.0f);
        g.setColour (colours.graphText);
        g.drawText (k.text, juce::Rectangle<float> (x + 20.0f, 0.0f, 115.0f, top), juce::Justification::centredLeft);
        x += 135.0f;
    }
    // With no reduction history, the result's note is written across the gain area in place of the
    // traces.
    if (r.reductionHistory.empty())
        g.drawText ("no gain readouts: " + r.readoutNote, gainArea, juce::Justification::centred);
    // Each label box is 100 px wide, centred on its mark's x.
    for (const auto& mark : TimeAxis::marks (r.seconds(), plot.getWidth(), g.getCurrentFont()))
        g.drawText (mark.label, juce::Rectangle<float> (plot.getX() + mark.x - 50.0f, plot.getBottom() + 4.0f, 100.0f, bottom - 6.0f),
                    juce::Justification::centredTop);
    return image;
}

bool write (const FileResult& result, double ceilingDbtp, const juce::File& png, juce::String& error)
{
    juce::MemoryOutputStream encoded;
    // The image is encoded in memory first, so a failed encoding never touches the PNG on disk.
    if (! juce::PNGImageFormat().writeImageToStream (draw (result, ceilingDbtp), encoded))
        return error = png.getFullPathName() + ": cannot encode the picture", false;
    return TempFiles::replace (png, encoded.getMemoryBlock(), error);
}
} // namespace LoudnessPicture
