#pragma once

#include "engine/DynamicsEngine.h"
#include "parameters/ParameterTable.h"
#include "support/TestSignals.h"

#include <cstring>
#include <memory>

// An engine built with the plug-in's defaults, lookahead off: the engine tests measure timing
// without the lookahead line unless they switch it on.
inline std::unique_ptr<DynamicsEngine> makeDefaultEngine()
{
    auto settings = Parameters::defaultEngineSettings();
    settings[EngineSetting::lookahead] = 0.0f;
    return std::make_unique<DynamicsEngine> (settings);
}

// Ratios of 1 make both gain curves flat: the engine's gain is exactly the input and output gains.
inline void makeDynamicsNeutral (DynamicsEngine& engine)
{
    engine.set (EngineSetting::upwardRatio, 1.0f);
    engine.set (EngineSetting::downwardRatio, 1.0f);
}

// A prepared engine with flat curves; the makeup is set before prepare, so it is in force from
// the first sample without a glide.
inline std::unique_ptr<DynamicsEngine> makeNeutralEngine (double rate, int blockSize, float makeup = 1.0f)
{
    auto engine = makeDefaultEngine();
    makeDynamicsNeutral (*engine);
    engine->set (EngineSetting::makeupGain, makeup);
    engine->prepare (rate, blockSize);
    return engine;
}

inline void processInBlocks (DynamicsEngine& engine, juce::AudioBuffer<float>& buffer, int blockSize)
{
    TestSignals::inBlocks (buffer, blockSize, [&] (juce::AudioBuffer<float>& b) { engine.process (b); });
}

// True when a stereo ramp of `length` samples comes out of the prepared engine bit for bit.
inline bool passesRampUnchanged (DynamicsEngine& engine, int length, int blockSize)
{
    auto buffer = TestSignals::make (2, length, TestSignals::ramp);
    const auto input = buffer;
    processInBlocks (engine, buffer, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        if (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * (size_t) length) != 0)
            return false;
    return true;
}
