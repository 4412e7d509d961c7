#include "EngineMirror.h"
#include "host/PluginHost.h"
#include "parameters/ParameterTable.h"

#include <cmath>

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

EngineMirror::EngineMirror (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
    : engine (std::make_unique<DynamicsEngine> (Parameters::defaultEngineSettings()))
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
    // Prepared with the plug-in's settings in place, as the plug-in itself is.
    engine->prepare (sampleRate, blockSize);
}

void EngineMirror::process (juce::AudioBuffer<float>& block)
{
    if (bypassed)
        return;

    engine->process (block);
    largestReduction = std::max (largestReduction, -20.0f * std::log10 (std::max (1.0e-5f, engine->feed.gainReduction.load())));
    largestIncrease = std::max (largestIncrease, 20.0f * std::log10 (std::max (1.0f, engine->feed.gainIncrease.load())));
}
