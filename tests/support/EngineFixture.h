#pragma once

#include "engine/DynamicsEngine.h"
#include "support/TestSignals.h"

#include <cstring>
#include <memory>

// An engine built with the plug-in's defaults.
inline std::unique_ptr<DynamicsEngine> makeDefaultEngine()
{
    return std::make_unique<DynamicsEngine> (-24.0f, 2.0f, 6.0f, -12.0f, 4.0f, 24.0f, 1.0f, 144.0f);
}

// Ratios of 1 make both gain curves flat: the engine's gain is exactly the input and output gains.
inline void makeDynamicsNeutral (DynamicsEngine& engine)
{
    engine.setUpwardRatio (1.0f);
    engine.setDownwardRatio (1.0f);
}

// A prepared engine with flat curves; the makeup is set before prepare, so it is in force from
// the first sample without a glide.
inline std::unique_ptr<DynamicsEngine> makeNeutralEngine (double rate, int blockSize, float makeup = 1.0f)
{
    auto engine = makeDefaultEngine();
    makeDynamicsNeutral (*engine);
    engine->setMakeupGain (makeup);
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
