#pragma once

#include "parameters/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <memory>

// Sets a parameter by its real value, as the editor or a preset would.
inline void setReal (VantorelAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

inline float real (const VantorelAudioProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

// Prepares the way the framework's wrappers do: rate and block size first, then prepareToPlay.
inline void prepareLikeAHost (VantorelAudioProcessor& p, double rate, int blockSize)
{
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
}
