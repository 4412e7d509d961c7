/*
 * Turns the RMS and peak levels given to setLevels into a smoothed bar. The 16 ms timer calls
 * advance, which moves the displayed values toward their targets and ages the peak hold, then
 * repaints only if one of the three shown values changed. paint reads levelDisplay, peakDisplay
 * and peakHold and maps dB to height through fraction, so -72 dB is the bottom and +6 dB the top.
 */
#include "VUMeter.h"
#include "VantorelLookAndFeel.h"

VUMeter::VUMeter()
{
    // At 16 ms the timer runs about 60 times a second, and the peak-hold delay is counted in these
    // ticks.
    startTimer (16);
}

VUMeter::~VUMeter()
{
    // Stopped first so that no tick runs while the meter is being destroyed.
    stopTimer();
}

void VUMeter::setLevels (float rmsDb, float peakDb) noexcept
{
    levelTarget = juce::jlimit (minDb, maxDb, rmsDb);
    peakTarget = juce::jlimit (minDb, maxDb, peakDb);
    // A peak at or below the current hold leaves both the hold and its tick count unchanged.
    if (peakTarget > peakHold)
    {
        peakHold = peakTarget;
        holdTicks = 0;
    }
}

void VUMeter::advance() noexcept
{
    // Rises are instant; falls close 30 % of the distance per tick.
    levelDisplay = levelTarget > levelDisplay ? levelTarget : levelDisplay + (levelTarget - levelDisplay) * 0.3f;
    peakDisplay = peakTarget > peakDisplay ? peakTarget : peakDisplay + (peakTarget - peakDisplay) * 0.3f;

    // After 60 ticks without a new high (about 0.96 s) the hold falls 0.5 dB per tick, about 31
    // dB/s, until it reaches minDb.
    if (++holdTicks > 60 && peakHold > minDb)
        peakHold -= 0.5f;
}

void VUMeter::timerCallback()
{
    advance();
    // Once the bar has settled the picture stops changing, and so do the repaints.
    const Shown now { levelDisplay, peakDisplay, peakHold };
    // lastRequested starts at -1000, which no clamped value can equal, so the first tick always
    // repaints.
    if (now != lastRequested)
    {
        lastRequested = now;
        repaint();
    }
}

void VUMeter::paint (juce::Graphics& g)
{
    const auto& palette = VantorelLookAndFeel::paletteOf (*this);
    const auto body = palette.accent, peak = palette.accentBright, over = palette.warning;

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, w, h, 0.45f * w, 0.45f * w, true, true, true, true);
    g.reduceClipRegion (clip);

    const float hL = fraction (levelDisplay) * h;
    const float hP = fraction (peakDisplay) * h;
    // z is the height of 0 dB, which is fraction(0) = 72/78 of the meter.
    const float z = 0.9230769f * h;

    // Example: with h = 78 and an RMS of -12 dB, hL = 60. The whole bar is body colour, because
    // only a level above 0 dB splits into body up to z and red above it.
    if (hL > 0.0f)
    {
        if (levelDisplay > 0.0f)
        {
            const float b = juce::jmin (z, hL);
            if (b > 0.0f)
            {
                g.setColour (body);
                g.fillRect (0.0f, h - b, w, b);
            }
            if (hL - z > 0.0f)
            {
                g.setColour (over);
                g.fillRect (0.0f, h - hL, w, hL - z);
            }
        }
        else
        {
            g.setColour (body);
            g.fillRect (0.0f, h - hL, w, hL);
        }
    }

    // The peak segment covers the height from hL to hP. It reaches 1 px down into the bar's top so
    // that no seam shows between them, and it is skipped when the peak is not above the bar.
    if (hL < hP)
    {
        if (peakDisplay > 0.0f)
        {
            const float t = juce::jmax (hL, z);
            const float s = juce::jmax (0.0f, t - hL + 1.0f);
            if (s > 0.0f)
            {
                g.setColour (peak);
                g.fillRect (0.0f, h - hL - s, w, s);
            }
            if (hP - t > 0.0f)
            {
                g.setColour (over);
                g.fillRect (0.0f, h - hP, w, hP - t);
            }
        }
        else
        {
            g.setColour (peak);
            g.fillRect (0.0f, h - hP, w, hP - hL + 1.0f);
        }
    }

    g.setColour (palette.meterEmpty);
    g.fillRect (0.0f, 0.0f, w, h - hP);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 76));
    g.fillRect (0.0f, h - z - 1.0f, w, 2.0f);

    if (peakHold > minDb)
    {
        // This is the same mapping as fraction. It needs no clamp because the hold only ever takes
        // clamped peak targets.
        const float y = h - ((peakHold + 72.0f) / 78.0f) * h;
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
        g.fillRect (0.0f, y - 1.5f, w, 3.0f);
    }
}
