/*
 * Builds one caption, two meters and a held-peak readout, each placed from the boxes in its
 * Settings. show is called once per refresh: it turns linear levels into dB with a -100 dB floor,
 * feeds each meter, updates the shared peak hold and writes the louder held peak into the readout.
 */
#include "MeterPair.h"
#include "ControlStyle.h"
#include "Readouts.h"

MeterPair::MeterPair (const Settings& s, const VantorelLookAndFeel& palette) : settings (s), lf (palette)
{
    const juce::String id (settings.id);
    setComponentID (id + "Meters");
    // The pair itself takes no clicks, but its meters and labels still do.
    setInterceptsMouseClicks (false, true);
    left.setComponentID (id + "MeterL");
    right.setComponentID (id + "MeterR");
    addAndMakeVisible (left);
    addAndMakeVisible (right);

    caption.setText (settings.caption, juce::dontSendNotification);
    caption.setFont (plainFont (14.0f));
    caption.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (caption);

    peakLabel.setComponentID (id + "PeakLabel");
    peakLabel.setFont (plainFont (14.0f));
    peakLabel.setJustificationType (juce::Justification::centred);
    peakLabel.setColour (juce::Label::textColourId, lf.palette().accent);
    addAndMakeVisible (peakLabel);
    // Only the caption's colour follows the theme here; the peak label's colour is rewritten by
    // formatReadout on every show.
    applyThemeColours();
}

void MeterPair::resized()
{
    // The boxes are in design space and settings.area is this component's own box. For the output
    // pair, area is {810, 407, 65, 291}, so outputMeterL {823, 429, 18, 247} lands at {13, 22, 18,
    // 247}.
    left.setBounds (Layout::within (settings.area, settings.left));
    right.setBounds (Layout::within (settings.area, settings.right));
    caption.setBounds (Layout::within (settings.area, settings.captionArea));
    peakLabel.setBounds (Layout::within (settings.area, settings.peak));
}

void MeterPair::applyThemeColours() { caption.setColour (juce::Label::textColourId, lf.palette().text); }

// rms and peak must each hold two values, left then right. The hold never falls below -72 dB, so
// the readout's lowest value is "-72.0".
void MeterPair::show (const float* rms, const float* peak)
{
    const float leftPeak = gainToDb (peak[0], -100.0f), rightPeak = gainToDb (peak[1], -100.0f);
    left.setLevels (gainToDb (rms[0], -100.0f), leftPeak);
    right.setLevels (gainToDb (rms[1], -100.0f), rightPeak);
    updatePeakHold (leftPeak, rightPeak, held.left, held.right, held.count);
    formatReadout (peakLabel, juce::jmax (held.left, held.right), ReadoutMode::level, {}, lf);
}
