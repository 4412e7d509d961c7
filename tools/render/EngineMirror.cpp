#include "EngineMirror.h"
#include "host/PluginHost.h"
#include "parameters/ParameterTable.h"

#include <cmath>
#include <cstring>

namespace
{
// The real value of a hosted parameter: choices and switches by their index, numbers by their
// text (which carries the parameter's full step precision).
float realValueOf (juce::AudioProcessorParameter& p)
{
    if (p.isDiscrete() || p.isBoolean())
        return static_cast<float> (juce::roundToInt (p.getValue() * static_cast<float> (juce::jmax (1, p.getNumSteps() - 1))));
    return p.getCurrentValueAsText().getFloatValue();
}
} // namespace

EngineMirror::EngineMirror (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels)
    : engine (std::make_unique<DynamicsEngine> (Parameters::defaultEngineSettings())),
      work (channels, blockSize)
{
    for (auto* id : Parameters::ids)
        if (auto* p = PluginHost::findParameter (plugin, id))
        {
            const float value = realValueOf (*p);
            if (juce::String (id) == ParamIDs::bypass)
                bypassed = value > 0.5f;
            else
                Parameters::routeToEngine (*engine, id, value);
        }
    engine->setBypassed (bypassed);
    // Prepared with the plug-in's settings in place, as the plug-in itself is.
    engine->prepare (sampleRate, blockSize);
}

void EngineMirror::process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& pluginOutput, int n)
{
    for (int ch = 0; ch < work.getNumChannels(); ++ch)
        work.copyFrom (ch, 0, input, ch, 0, n);
    juce::AudioBuffer<float> view (work.getArrayOfWritePointers(), work.getNumChannels(), 0, n);
    {
        juce::ScopedNoDenormals noDenormals; // as the plug-in processes
        engine->process (view);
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
