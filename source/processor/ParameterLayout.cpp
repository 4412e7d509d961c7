/*
 * Builds the parameter layout from Parameters::table: one float, choice or bool parameter per
 * spec, with version hint equal to position plus one. Each parameter turns unreadable text into
 * its current value. That function is made before the parameter exists, so it reaches the
 * parameter through a shared holder filled in afterwards.
 */
#include "PluginProcessor.h"
#include "parameters/ParameterTable.h"
#include "parameters/ParameterText.h"

namespace
{
// Text a parameter cannot read leaves it where it is. Its text function is made before the
// parameter itself, so the function finds the parameter through this holder.
using Holder = std::shared_ptr<const juce::RangedAudioParameter*>;

float currentValue (const Holder& holder)
{
    // The fallback is 0 until the holder is filled. After that, the normalised value is converted
    // to the parameter's own units, the form the parse functions return.
    const auto* parameter = *holder;
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

juce::StringArray choiceNames (const Parameters::Spec& spec)
{
    return juce::StringArray (spec.choices.names, spec.choices.count);
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const Parameters::Spec& spec, int versionHint)
{
    using Parameters::Kind;
    const juce::ParameterID id { spec.id, versionHint };
    // Each lambda copies this pointer, so all of them see the slot once it is set.
    auto holder = std::make_shared<const juce::RangedAudioParameter*> (nullptr);
    std::unique_ptr<juce::RangedAudioParameter> parameter;

    if (spec.kind == Kind::number)
    {
        auto attributes = juce::AudioParameterFloatAttributes().withValueFromStringFunction (
            [holder] (const juce::String& text) { return ParameterText::parseNumber (text).value_or (currentValue (holder)); });
        if (spec.unitInHost)
            attributes = attributes.withLabel (Parameters::unitSymbol (spec.unit));
        if (spec.toText != nullptr)
            attributes = attributes.withStringFromValueFunction (spec.toText);
        parameter = std::make_unique<juce::AudioParameterFloat> (
            id, spec.name, juce::NormalisableRange<float> (spec.minimum, spec.maximum, spec.step, spec.skew),
            spec.defaultValue, attributes);
    }
    else if (spec.kind == Kind::choice)
    {
        // The default is rounded to the nearest choice index, and the names are captured by value
        // for parsing.
        const auto names = choiceNames (spec);
        parameter = std::make_unique<juce::AudioParameterChoice> (
            id, spec.name, names, juce::roundToInt (spec.defaultValue),
            juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
                [holder, names] (const juce::String& text)
                { return ParameterText::parseChoice (text, names).value_or (juce::roundToInt (currentValue (holder))); }));
    }
    else
    {
        // A default of 0.5 or more means on. Unparsed text keeps whether the current value is at
        // least 0.5.
        parameter = std::make_unique<juce::AudioParameterBool> (
            id, spec.name, spec.defaultValue >= 0.5f,
            juce::AudioParameterBoolAttributes().withValueFromStringFunction (
                [holder] (const juce::String& text)
                { return ParameterText::parseSwitch (text).value_or (currentValue (holder) >= 0.5f); }));
    }

    *holder = parameter.get();
    return parameter;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VantorelAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // A parameter's version hint is its position in the table plus one.
    for (int i = 0; i < Parameters::count; ++i)
        layout.add (makeParameter (Parameters::table[i], i + 1));
    return layout;
}
