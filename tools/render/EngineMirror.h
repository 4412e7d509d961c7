#pragma once

#include "engine/DynamicsEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A copy of the engine, set up from the hosted plug-in's parameter values and fed the same
// blocks, so that the report can show what the plug-in's own meters show: the short-term
// loudness readout and the largest gain reduction and increase the curves asked for.
class EngineMirror
{
public:
    // Reads the eighteen parameters of a hosted Vantorel and prepares an engine like it.
    EngineMirror (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

    void process (juce::AudioBuffer<float>& block);

    bool isBypassed() const noexcept { return bypassed; }
    float loudness() const noexcept { return engine->feed.loudness.load(); }
    float largestReductionDb() const noexcept { return largestReduction; }
    float largestIncreaseDb() const noexcept { return largestIncrease; }

private:
    std::unique_ptr<DynamicsEngine> engine;
    bool bypassed = false;
    float largestReduction = 0.0f, largestIncrease = 0.0f;
};
