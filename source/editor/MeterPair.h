#pragma once

#include "HelpText.h"
#include "Layout.h"
#include "visuals/VUMeter.h"
#include "visuals/VantorelLookAndFeel.h"

// The "IN" or "OUT" caption, the left and right meters under it and the held-peak readout below
// them, which shows the louder of the two held peaks.
class MeterPair : public juce::Component
{
public:
    struct Settings
    {
        const char* id; // component IDs id + "Meters", id + "MeterL", id + "MeterR", id + "PeakLabel"
        const char* caption;
        Layout::Box area, captionArea, left, right, peak;
        const char* leftHelp;
        const char* rightHelp;
    };

    // The held peaks in dB and the ticks since the last rise.
    struct HeldPeak
    {
        float left = -72.0f, right = -72.0f;
        int count = 0;
    };

    MeterPair (const Settings& settings, const VantorelLookAndFeel& lf);

    void resized() override;
    void applyThemeColours();
    // Takes one refresh's linear RMS and peak levels of both channels.
    void show (const float* rms, const float* peak);
    HelpTexts help() { return { { &left, settings.leftHelp }, { &right, settings.rightHelp } }; }

    const HeldPeak& heldPeak() const noexcept { return held; }

private:
    const Settings settings;
    const VantorelLookAndFeel& lf;
    VUMeter left, right;
    juce::Label caption, peakLabel;
    HeldPeak held;
};
