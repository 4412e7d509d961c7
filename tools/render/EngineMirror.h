#pragma once

#include "engine/DynamicsEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A copy of the engine, set up from the hosted plug-in's parameter values and fed the same
// blocks, so that the report can show what the plug-in shows only in its editor: the gain
// reduction and increase its curves asked for. Its output is compared with the plug-in's for
// every sample; the readouts are reported only while the two are identical, so they are the
// plug-in's own.
class EngineMirror
{
public:
    // Reads the parameters of a hosted Vantorel and prepares an engine like it.
    EngineMirror (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels);

    // 'input' is the block the plug-in was given, 'pluginOutput' what it returned.
    // 'key': the external key the plug-in was given with it, if any.
    void process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& pluginOutput, int n,
                  const juce::AudioBuffer<float>* key = nullptr);

    bool isBypassed() const noexcept { return bypassed; }
    bool matchesPlugin() const noexcept { return firstMismatch < 0; }
    juce::int64 firstMismatchSample() const noexcept { return firstMismatch; }
    float largestReductionDb() const noexcept { return largestReduction; }
    float largestIncreaseDb() const noexcept { return largestIncrease; }
    // The gains the curves asked for in the last block, in dB (reduction as a positive figure).
    float lastReductionDb() const noexcept { return lastReduction; }
    float lastIncreaseDb() const noexcept { return lastIncrease; }

private:
    std::unique_ptr<DynamicsEngine> engine;
    juce::AudioBuffer<float> work;
    bool bypassed = false;
    juce::int64 position = 0, firstMismatch = -1;
    float largestReduction = 0.0f, largestIncrease = 0.0f, lastReduction = 0.0f, lastIncrease = 0.0f;
    MeterFeed::Reading reading;
};
