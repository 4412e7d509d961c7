#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A narrow bar meter for one channel: RMS as a solid bar, peak as a lighter segment above it,
// red above 0 dB, a faint 0 dB line and a peak-hold line that falls back after about a second.
// The editor writes the targets; the meter smooths them on its own 16 ms timer.
class VUMeter : public juce::Component,
                private juce::Timer
{
public:
    VUMeter();
    ~VUMeter() override;

    void paint (juce::Graphics& g) override;

    // Takes the latest RMS and peak levels (dB), clamped to the meter's range, and raises the
    // hold when the peak passes it.
    void setLevels (float rmsDb, float peakDb) noexcept;

    // One smoothing and decay step (what the timer does every 16 ms), without the repaint.
    void advance() noexcept;

    static float fraction (float dB) noexcept { return juce::jlimit (0.0f, 1.0f, (dB + 72.0f) / 78.0f); }

    float minDb = -72.0f;
    float maxDb = 6.0f;
    float levelDisplay = -72.0f;
    float levelTarget = -72.0f;
    float peakDisplay = -72.0f;
    float peakTarget = -72.0f;
    float peakHold = -72.0f;
    int holdTicks = 0;

private:
    void timerCallback() override;

    // What paint() draws from; the timer repaints only when one of them moved.
    struct Shown
    {
        float level, peak, hold;
        bool operator!= (const Shown& o) const noexcept
        {
            return ! (juce::exactlyEqual (level, o.level) && juce::exactlyEqual (peak, o.peak) && juce::exactlyEqual (hold, o.hold));
        }
    };
    Shown lastRequested { -1000.0f, -1000.0f, -1000.0f };
};
