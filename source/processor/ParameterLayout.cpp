#include "PluginProcessor.h"
#include "ParameterIds.h"
#include "ParameterText.h"

namespace
{
juce::ParameterID pid (const char* id, int versionHint) { return { id, versionHint }; }

// Text a parameter cannot read leaves it where it is. Its text function is made before the
// parameter itself, so the function finds the parameter through this holder.
using Holder = std::shared_ptr<const juce::RangedAudioParameter*>;

float currentValue (const Holder& holder)
{
    const auto* parameter = *holder;
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

std::unique_ptr<juce::AudioParameterFloat> number (const char* id, int version, const juce::String& name,
                                                   juce::NormalisableRange<float> range, float defaultValue,
                                                   juce::AudioParameterFloatAttributes attributes = {})
{
    auto holder = std::make_shared<const juce::RangedAudioParameter*> (nullptr);
    auto parameter = std::make_unique<juce::AudioParameterFloat> (
        pid (id, version), name, range, defaultValue,
        attributes.withValueFromStringFunction ([holder] (const juce::String& text)
                                                { return ParameterText::parseNumber (text).value_or (currentValue (holder)); }));
    *holder = parameter.get();
    return parameter;
}

std::unique_ptr<juce::AudioParameterChoice> choice (const char* id, int version, const juce::String& name,
                                                    const juce::StringArray& choices, int defaultIndex)
{
    auto holder = std::make_shared<const juce::RangedAudioParameter*> (nullptr);
    auto parameter = std::make_unique<juce::AudioParameterChoice> (
        pid (id, version), name, choices, defaultIndex,
        juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
            [holder, choices] (const juce::String& text)
            { return ParameterText::parseChoice (text, choices).value_or (juce::roundToInt (currentValue (holder))); }));
    *holder = parameter.get();
    return parameter;
}

std::unique_ptr<juce::AudioParameterBool> toggle (const char* id, int version, const juce::String& name)
{
    auto holder = std::make_shared<const juce::RangedAudioParameter*> (nullptr);
    auto parameter = std::make_unique<juce::AudioParameterBool> (
        pid (id, version), name, false,
        juce::AudioParameterBoolAttributes().withValueFromStringFunction (
            [holder] (const juce::String& text) { return ParameterText::parseSwitch (text).value_or (currentValue (holder) >= 0.5f); }));
    *holder = parameter.get();
    return parameter;
}

juce::String attackToText (float value, int /*maximumLength*/)
{
    return juce::String (value, value < 0.1f ? 3 : 2);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VantorelAudioProcessor::createParameterLayout()
{
    using Range = juce::NormalisableRange<float>;
    namespace P = ParamIDs;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Ranges without a step of their own move in hundredths, as the framework's plain ones do.
    layout.add (number (P::input, 1, "Input Level", Range (-36.0f, 36.0f, 0.01f), 0.0f),
                number (P::mix, 2, "Mix", Range (0.0f, 100.0f, 0.01f), 100.0f),
                number (P::target, 3, "Target Level", Range (-30.0f, 0.0f, 0.1f, 1.0f), -12.0f),
                number (P::range, 4, "Range", Range (3.0f, 30.0f, 0.1f, 1.0f), 12.0f),
                number (P::attack, 5, "Attack", Range (0.005f, 250.0f, 0.005f, 0.4f), 1.0f,
                        juce::AudioParameterFloatAttributes().withLabel ("ms").withStringFromValueFunction (attackToText)),
                number (P::release, 6, "Release", Range (10.0f, 2500.0f, 0.1f, 0.4f), 144.0f),
                choice (P::detectorMode, 7, "Detector Mode", juce::StringArray { "RMS", "Peak", "LOUD" }, 1),
                number (P::upwardRatio, 8, "Upward Ratio", Range (1.0f, 8.0f, 0.01f, 0.5f), 2.0f),
                number (P::upwardKnee, 9, "Upward Knee", Range (0.0f, 72.0f, 0.1f, 0.5f), 6.0f),
                number (P::downwardRatio, 10, "Downward Ratio", Range (1.0f, 100.0f, 0.01f, 0.4f), 4.0f),
                number (P::downwardKnee, 11, "Downward Knee", Range (0.0f, 72.0f, 0.1f, 0.5f), 24.0f),
                number (P::makeup, 12, "Makeup", Range (-36.0f, 36.0f, 0.01f), 0.0f),
                choice (P::clipMode, 13, "Clipper Mode", juce::StringArray { "OFF", "SOFT", "HARD" }, 0),
                toggle (P::autoGain, 14, "Auto Gain"),
                toggle (P::bypass, 15, "Bypass"),
                number (P::lookahead, 16, "Lookahead", Range (0.0f, 20.0f, 0.1f, 1.0f), 5.1f),
                number (P::lfBias, 17, "LF Bias", Range (20.0f, 250.0f, 0.1f, 0.5f), 60.0f),
                choice (P::oversampling, 18, "Oversampling", juce::StringArray { "OFF", "2x", "4x", "8x" }, 0));

    return layout;
}
