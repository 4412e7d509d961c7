#pragma once

#include "DynamicsEngine.h"

// A read-only look inside a running engine, for tests: what its stages hold, never a way to
// change it. The engine's own interface stays what the processor needs.
class EngineView
{
public:
    explicit EngineView (const DynamicsEngine& e) noexcept : engine (e) {}

    bool autoGainMeasuring() const noexcept { return engine.autoGain.measuring(); }
    double autoGainProgrammeSeconds() const noexcept { return engine.autoGain.programmeSeconds(); }
    // Channel 0's running sums of auto gain's two meters: they stand still while nothing is measured.
    double autoGainInputSum() const noexcept { return engine.autoGain.inputMeter().getRunningSum (0); }
    double autoGainOutputSum() const noexcept { return engine.autoGain.outputMeter().getRunningSum (0); }

    int lookaheadDelay() const noexcept { return engine.lookaheadDelay.getDelay(); }
    int lookaheadCapacity() const noexcept { return engine.lookaheadDelay.getCapacity(); }
    int alignmentDelay() const noexcept { return engine.alignmentDelay.getDelay(); }

    double detectorRunningSum() const noexcept { return engine.paths[0].downwardDetector().getRunningSum(); }
    double outputMeterRunningSum (int channel) const noexcept { return engine.outputMeter.getRunningSum (channel); }

    // The last block's gains as applied, per sample.
    const float* upwardGains() const noexcept { return engine.upwardGain.getReadPointer (0); }
    const float* downwardGains() const noexcept { return engine.downwardGain.getReadPointer (0); }

private:
    const DynamicsEngine& engine;
};
