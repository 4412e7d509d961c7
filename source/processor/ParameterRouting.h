#pragma once

#include "engine/DynamicsEngine.h"

#include <juce_core/juce_core.h>

// What a parameter change does to the engine: the value converted into the engine's units and
// clamped, then handed to the engine's setter (safe from any thread). Unknown IDs do nothing.
void routeParameterToEngine (DynamicsEngine& engine, const juce::String& parameterID, float value);

// Makeup, mix, clipper and the auto-gain switch leave the auto-gain measurement alone; every
// other change lets auto gain measure afresh.
bool changeKeepsAutoGainMeasurement (const juce::String& parameterID);
