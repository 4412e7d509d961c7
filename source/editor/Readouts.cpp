/*
 * Shared readout helpers: one writes a label's text and colour for a level or an amount, two keep
 * slowly falling holds of the highest value seen, and one turns a linear gain into dB with a
 * floor.
 */
#include "Readouts.h"

#include <cmath>

void formatReadout (juce::Label& label, float value, ReadoutMode mode, const juce::String& prefix, const VantorelLookAndFeel& lf)
{
    juce::String text;
    juce::Colour colour;
    if (mode == ReadoutMode::amount)
    {
        // Amounts below 0.1 read "0.0"; 7.3 reads "7.3" in the caution colour, and above 9 the
        // warning colour is used.
        text = prefix + (value < 0.1f ? juce::String ("0.0") : juce::String (value, 1));
        colour = value > 9.0f ? lf.palette().warning : value > 6.0f ? lf.palette().caution : lf.palette().text;
    }
    else
    {
        // Levels below -72 dB read "-inf"; 0.5 reads "+0.5" in the warning colour, and 0 reads
        // "0.0".
        text = prefix + (value < -72.0f ? juce::String ("-inf") : (value > 0.0f ? "+" : "") + juce::String (value, 1));
        colour = value > 0.0f ? lf.palette().warning : lf.palette().text;
    }
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, colour);
}

void updatePeakHold (float a, float b, float& holdA, float& holdB, int& count)
{
    if (a > holdA)
    {
        holdA = a;
        count = 0;
    }
    if (b > holdB)
    {
        holdB = b;
        count = 0;
    }
    // One count serves both channels: a rise in either resets it. After 100 calls without a rise,
    // each call lowers both holds by 0.5 dB, down to -72.
    if (++count > 100)
    {
        holdA = juce::jmax (-72.0f, holdA - 0.5f);
        holdB = juce::jmax (-72.0f, holdB - 0.5f);
    }
}

void updateAmountHold (float x, float& hold, int& count)
{
    if (x > hold)
    {
        hold = x;
        count = 0;
    }
    else if (++count > 100 && hold > 0.0f)
        hold -= 0.5f;
}

float gainToDb (float gain, float floorDb)
{
    // A gain of 0.5 gives about -6.02 dB; zero or negative gains give floorDb.
    return gain > 0.0f ? juce::jmax (floorDb, 20.0f * std::log10 (gain)) : floorDb;
}
