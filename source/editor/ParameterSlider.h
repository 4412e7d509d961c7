#pragma once

#include "parameters/ParameterTable.h"
#include "parameters/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A slider attached to one parameter, and the parameter's value written as the editor shows it:
// what knobs and bars share. The texts come from the parameter's row of the table, as the host's
// do (ParameterText::editorText).
class ParameterSlider
{
public:
    ParameterSlider (juce::AudioProcessorValueTreeState& tree, const char* parameterId)
        : row (*Parameters::find (parameterId)),
          parameter (*tree.getParameter (parameterId)),
          attachment (tree, parameterId, slider)
    {
    }

    // The slider writes its own text box (a knob's value) from the table: the number, with the
    // unit as the box's suffix, so that typing into the box may keep or drop the unit.
    void writeTextBoxFromTable()
    {
        slider.textFromValueFunction = [this] (double value) { return ParameterText::editorNumber (row, onStep ((float) value)); };
        slider.setTextValueSuffix (ParameterText::editorSuffix (row));
    }

    // The parameter's current value as the editor writes it (a bar's value).
    juce::String currentText() const { return ParameterText::editorText (row, parameter.convertFrom0to1 (parameter.getValue())); }

    const Parameters::Spec& row;
    juce::Slider slider;

private:
    // A value as the parameter holds it: on its step (as the host's text shows it).
    float onStep (float value) const { return parameter.convertFrom0to1 (parameter.convertTo0to1 (value)); }

    juce::RangedAudioParameter& parameter;
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
};
