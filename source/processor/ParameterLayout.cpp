#include "PluginProcessor.h"
#include "ParameterIds.h"

namespace
{
juce::ParameterID pid (const char* id, int versionHint) { return { id, versionHint }; }

juce::String attackToText (float value, int /*maximumLength*/)
{
    return juce::String (value, value < 0.1f ? 3 : 2);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout VantorelAudioProcessor::createParameterLayout()
{
    using Float = juce::AudioParameterFloat;
    using Choice = juce::AudioParameterChoice;
    using Bool = juce::AudioParameterBool;
    using Range = juce::NormalisableRange<float>;
    namespace P = ParamIDs;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<Float> (pid (P::input, 1), "Input Level", -36.0f, 36.0f, 0.0f),
                std::make_unique<Float> (pid (P::mix, 2), "Mix", 0.0f, 100.0f, 100.0f),
                std::make_unique<Float> (pid (P::target, 3), "Target Level", Range (-30.0f, 0.0f, 0.1f, 1.0f), -12.0f),
                std::make_unique<Float> (pid (P::range, 4), "Range", Range (3.0f, 30.0f, 0.1f, 1.0f), 12.0f),
                std::make_unique<Float> (pid (P::attack, 5), "Attack", Range (0.005f, 250.0f, 0.005f, 0.4f), 1.0f,
                                         juce::AudioParameterFloatAttributes().withLabel ("ms").withStringFromValueFunction (attackToText)),
                std::make_unique<Float> (pid (P::release, 6), "Release", Range (10.0f, 2500.0f, 0.1f, 0.4f), 144.0f),
                std::make_unique<Choice> (pid (P::detectorMode, 7), "Detector Mode", juce::StringArray { "RMS", "Peak", "LOUD" }, 1),
                std::make_unique<Float> (pid (P::upwardRatio, 8), "Upward Ratio", Range (1.0f, 8.0f, 0.01f, 0.5f), 2.0f),
                std::make_unique<Float> (pid (P::upwardKnee, 9), "Upward Knee", Range (0.0f, 72.0f, 0.1f, 0.5f), 6.0f),
                std::make_unique<Float> (pid (P::downwardRatio, 10), "Downward Ratio", Range (1.0f, 100.0f, 0.01f, 0.4f), 4.0f),
                std::make_unique<Float> (pid (P::downwardKnee, 11), "Downward Knee", Range (0.0f, 72.0f, 0.1f, 0.5f), 24.0f),
                std::make_unique<Float> (pid (P::makeup, 12), "Makeup", -36.0f, 36.0f, 0.0f),
                std::make_unique<Choice> (pid (P::clipMode, 13), "Clipper Mode", juce::StringArray { "OFF", "SOFT", "HARD" }, 0),
                std::make_unique<Bool> (pid (P::autoGain, 14), "Auto Gain", false),
                std::make_unique<Bool> (pid (P::bypass, 15), "Bypass", false),
                std::make_unique<Float> (pid (P::lookahead, 16), "Lookahead", Range (0.0f, 20.0f, 0.1f, 1.0f), 5.1f),
                std::make_unique<Float> (pid (P::lfBias, 17), "LF Bias", Range (20.0f, 250.0f, 0.1f, 0.5f), 60.0f),
                std::make_unique<Choice> (pid (P::oversampling, 18), "Oversampling", juce::StringArray { "OFF", "2x", "4x", "8x" }, 0));

    return layout;
}
