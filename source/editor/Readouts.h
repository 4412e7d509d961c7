#pragma once

#include "visuals/VantorelLookAndFeel.h"

// How the readouts write their numbers and hold their peaks between refreshes.

// Level mode: a dB level (the held peaks); amount mode: a positive dB amount (GR and GI).
enum class ReadoutMode { level, amount };

// Sets a readout's text and colour: warning over 0 dB (levels) or 9 dB (amounts), caution over
// 6 dB (amounts), else the primary text colour.
void formatReadout (juce::Label& label, float value, ReadoutMode mode, const juce::String& prefix, const VantorelLookAndFeel& lf);

// Two held peaks sharing one counter: held for 100 ticks, then falling 0.5 dB per tick to -72.
void updatePeakHold (float a, float b, float& holdA, float& holdB, int& count);

// A held amount: raised at once, held for 100 ticks, then falling 0.5 dB per tick to 0.
void updateAmountHold (float x, float& hold, int& count);

// A linear gain in dB, never below the floor.
float gainToDb (float gain, float floorDb);
