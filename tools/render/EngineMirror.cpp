#include "EngineMirror.h"
#include "host/PluginHost.h"
#include "parameters/ParameterTable.h"

#include <cmath>
#include <cstring>

namespace
{
// The real value the plug-in itself holds: its parameters map the normalised value the host
// sent through the table's range and snap it to the step, exactly as done here. (Reading the
// parameter's text instead loses digits, and the engine copy's gains drift from the plug-in's.)
float realValueOf (juce::AudioProcessorParameter& p, const Parameters::Spec& spec)
{
    const juce::NormalisableRange<float> range (spec.minimum, spec.maximum, spec.step, spec.skew);
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p.getValue())));
}
} // namespace

EngineMirror::EngineMirror (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels)
    : engine (std::make_unique<DynamicsEngine> (Parameters::defaultEngineSettings())),
      work (channels, blockSize)
{
    for (const auto& spec : Parameters::table)
        if (auto* p = PluginHost::findParameter (plugin, spec.id))
        {
            const float value = realValueOf (*p, spec);
            if (juce::String (spec.id) == ParamIDs::bypass)
                bypassed = value > 0.5f;
            else
                Parameters::routeToEngine (*engine, spec, value);
        }
    engine->setBypassed (bypassed);
    // Prepared with the plug-in's settings in place, as the plug-in itself is.
    engine->prepare (sampleRate, blockSize);
}

void EngineMirror::process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& pluginOutput, int n,
                            const juce::AudioBuffer<float>* key)
{
    for (int ch = 0; ch < work.getNumChannels(); ++ch)
        work.copyFrom (ch, 0, input, ch, 0, n);
    juce::AudioBuffer<float> view (work.getArrayOfWritePointers(), work.getNumChannels(), 0, n);
    {
        juce::ScopedNoDenormals noDenormals; // as the plug-in processes
        engine->process (view, key);
    }

    if (firstMismatch < 0)
        for (int ch = 0; ch < work.getNumChannels(); ++ch)
            if (std::memcmp (work.getReadPointer (ch), pluginOutput.getReadPointer (ch), sizeof (float) * (size_t) n) != 0)
                for (int i = 0; i < n && firstMismatch < 0; ++i)
                    if (std::memcmp (work.getReadPointer (ch) + i, pluginOutput.getReadPointer (ch) + i, sizeof (float)) != 0)
                        firstMismatch = position + i;
    position += n;

    engine->feed.take (reading);
    lastReduction = -20.0f * std::log10 (std::max (1.0e-5f, reading.gainReduction));
    lastIncrease = 20.0f * std::log10 (std::max (1.0f, reading.gainIncrease));
    largestReduction = std::max (largestReduction, lastReduction);
    largestIncrease = std::max (largestIncrease, lastIncrease);
}
