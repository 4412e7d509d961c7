#include "EngineMirror.h"
#include "host/PluginHost.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterRouting.h"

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
    : engine (std::make_unique<DynamicsEngine> (-24.0f, 2.0f, 6.0f, -12.0f, 4.0f, 24.0f, 1.0f, 144.0f))
{
    engine->prepare (sampleRate, blockSize);
    for (auto* id : ParamIDs::all)
        if (auto* p = PluginHost::findParameter (plugin, id))
        {
            const float value = realValueOf (*p);
            if (juce::String (id) == ParamIDs::bypass)
                bypassed = value > 0.5f;
            else
                routeParameterToEngine (*engine, id, value);
        }
}

void EngineMirror::process (juce::AudioBuffer<float>& block)
{
    if (bypassed)
        return;

    engine->process (block);
    largestReduction = std::max (largestReduction, -20.0f * std::log10 (std::max (1.0e-5f, engine->feed.gainReduction.load())));
    largestIncrease = std::max (largestIncrease, 20.0f * std::log10 (std::max (1.0f, engine->feed.gainIncrease.load())));
}
