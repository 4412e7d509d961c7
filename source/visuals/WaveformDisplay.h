#pragma once

#include "ScrollingPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The scrolling level graph behind the controls: input and output level as filled curves,
// short-term loudness with a live readout, gain reduction hanging from 0 dB (with a line of its
// own for the second channel's while the channels' gains differ) and gain increase rising from -40 dB, a dB grid and scale, and the two thresholds with a faint band between
// them. The wheel moves the bottom of the scale; a double click restores the default view.
class WaveformDisplay : public juce::Component
{
public:
    WaveformDisplay();
    ~WaveformDisplay() override;

    void paint (juce::Graphics& g) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // What the wheel and a double click do: move the bottom of the scale by a wheel delta
    // (positive shows quieter levels), and go back to the default -40 .. +3 dB view.
    void scrollBy (float wheelDeltaY);
    void resetView();

    // Screen y of a level in dB for a component of height h (not clamped).
    float yOf (float dB, float h) const noexcept;
    // The grid step: 12 dB for a span above 40 dB, else 6 dB.
    float gridStep() const noexcept { return viewTopDb - viewBottomDb > 40.0f ? 12.0f : 6.0f; }
    // Every how many points a trace of n points takes one.
    static int thinningFor (int n) noexcept { return juce::jmax (1, n / 300); }

    static constexpr int defaultPoints = 1024;
    // The level that stands for silence: far below the lowest view, so it draws nothing.
    static constexpr float silenceDb = -96.0f;

    std::vector<float> inputHistory, outputHistory, loudnessHistory, gainReductionHistory, gainIncreaseHistory;
    // The second channel's reduction, negative where one gain serves both channels.
    std::vector<float> secondReductionHistory;
    static constexpr int seriesCount = 6;
    int initialPoints = defaultPoints;
    float lowerThreshold = -30.0f;
    float upperThreshold = -12.0f;
    float viewBottomDb = -40.0f;
    float viewTopDb = 3.0f;
    float minViewBottomDb = -40.0f;
    float maxViewBottomDb = -20.0f;

    // A translucent picture laid over the graph (the window's glass): where it lands on whole
    // device pixels the graph blends it into the picture of itself it keeps between repaints, once,
    // and tells it which device pixels need no blending on the next repaint.
    struct Glass
    {
        // The picture's device pixels and the device pixel its corner lands on, at a scale; or
        // null. 'generation' changes whenever the picture may hold other pixels.
        std::function<const juce::Image* (float scale, juce::Point<int>& corner, int& generation)> pixels;
        std::function<void (juce::Rectangle<int> deviceArea)> blendedBelow;
    };
    Glass glass;
    bool blendsGlass = true; // off only to compare with the picture blended over the graph
    // Repaints that drew the graph with the glass already blended in (for tests).
    int repaintsUnderGlass() const noexcept { return underGlassRepaints; }

    // Where the glass lands on whole pixels, one colour along each row, new records move the picture
    // already drawn by whole device pixels and only the columns that came in are drawn; the
    // traces then lie up to half a pixel from where a fresh drawing puts them. Off only to compare
    // with the graph drawn afresh on every repaint.
    bool scrolls = true;
    // Repaints that moved the picture (for tests).
    int scrolledRepaints() const noexcept { return scrolledFrames; }
    // The next repaint draws every trace afresh where the moved picture has it (for tests).
    void redrawTraces() noexcept { redrawRequested = true; }

private:
    struct Colours;
    Colours colours() const;
    // Pictures of the graph kept between repaints, each with everything it was drawn from (size,
    // scale, colours, view, thresholds); they are drawn afresh as soon as any of it changes.
    struct Layer;
    struct Drawn;
    std::unique_ptr<Drawn> drawn;
    int underGlassRepaints = 0;
    struct Scroll;
    std::unique_ptr<Scroll> scroll;
    int scrolledFrames = 0;
    bool redrawRequested = false;
    // How many records the history moved by since the records in 'before' (0 for the same
    // records), or -1 if it is not those records moved along.
    // A gain trace is drawn only if some record has a gain change: without one it would only
    // retrace the 0 dB or -40 dB line, and a graph of silence would not look empty.
    static bool showsGain (const std::vector<float>& gains) noexcept
    {
        return std::any_of (gains.begin(), gains.end(), [] (float v) { return ! juce::exactlyEqual (v, 0.0f); });
    }
    static bool showsSecondReduction (const std::vector<float>& gains) noexcept
    {
        return std::any_of (gains.begin(), gains.end(), [] (float v) { return v >= 0.0f; });
    }
    static int recordsMovedBy (const std::vector<float> (&before)[seriesCount], const std::vector<float>* const (&now)[seriesCount]);
    // Draws the graph from the moved picture if it can (see 'scrolls'); false if it cannot.
    bool paintScrolling (juce::Graphics&, const Colours&, float scale, juce::Point<float> origin, int moved,
                         const juce::Image& backdrop, juce::Rectangle<int> area, juce::Rectangle<int> opaque);
    // The device pixels the overlay (thresholds, scale and readout) may touch.
    ScrollingPicture::Patches overlayPatches (float scale, juce::Point<float> origin) const;
    juce::Rectangle<float> thresholdArea (float threshold, float w, float h) const;
    juce::Rectangle<int> scaleLabelArea (float level, float w, float h) const;
    juce::Rectangle<int> readoutArea (float w, float h) const;

    void paintBackdrop (juce::Graphics&, const Colours&) const;
    // The traces from record 'first' on.
    void paintCurves (juce::Graphics&, const Colours&, int first) const;
    // The thresholds, the scale and (if asked) the readout over the traces; only what the
    // context's clip reaches is drawn.
    void paintOverlay (juce::Graphics&, const Colours&, bool withReadout = true) const;
    // With 'gapped', negative values are left out and break the line.
    juce::Path curve (const std::vector<float>& values, float w, float h, float offsetDb, float sign, int first, bool gapped = false) const;
    void drawLevelTrace (juce::Graphics&, const std::vector<float>& values, juce::Colour line, juce::Colour fill,
                         float bottomAlpha, float w, float h, int first) const;
    void drawGainTrace (juce::Graphics&, const std::vector<float>& values, juce::Colour colour, bool reduction,
                        float w, float h, int first) const;
    void drawSecondReduction (juce::Graphics&, juce::Colour colour, float w, float h, int first) const;
};
