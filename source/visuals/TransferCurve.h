#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The static transfer curve, input level to output level in dB, with the live operating point:
// where the detector's level stands and the gain applied there. The curve and its grid are drawn
// into a picture only when the curve or the size or theme changes; moving the point repaints the
// two small areas it leaves and enters.
class TransferCurve : public juce::Component
{
public:
    static constexpr float lowestDb = -60.0f, highestDb = 6.0f;
    static constexpr int pointCount = 200;

    // The curve from a function of the input level (dB) giving the output level (dB), taken at
    // pointCount levels from lowestDb to highestDb; the marks are levels drawn as faint upright
    // lines (floor, lower threshold, target).
    void setCurve (const std::function<float (float)>& outputDbFor, std::vector<float> marks);
    const std::vector<juce::Point<float>>& points() const noexcept { return curve; }

    // The operating point in dB (input, output); a point outside the view (silence) hides it.
    void setOperatingPoint (float inputDb, float outputDb);
    juce::Point<float> operatingPoint() const noexcept { return dot; }

    void paint (juce::Graphics&) override;
    void resized() override { picture = {}; }
    void lookAndFeelChanged() override { picture = {}; repaint(); }

    // Where a level pair lands in the component.
    juce::Point<float> positionOf (juce::Point<float> dB) const noexcept;

private:
    juce::Rectangle<int> dotArea (juce::Point<float> dB) const;
    void drawPicture (float scale);

    std::vector<juce::Point<float>> curve;
    std::vector<float> marks;
    juce::Point<float> dot { -1000.0f, -1000.0f };
    juce::Image picture; // at the device scale it was drawn for
    float pictureScale = 0.0f;
};
