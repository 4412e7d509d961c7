#include "DynamicsEngine.h"
#include "StaticCurve.h"

#include <cmath>

// The settings side of the engine: setters that any thread may call, and the audio thread's
// taking up of what they changed at the start of a block.

void DynamicsEngine::set (EngineSetting setting, float value) noexcept
{
    if (setting != EngineSetting::none)
        settings.store (setting, value);
}

void DynamicsEngine::restoreAutoGain (float dB, bool settled) noexcept
{
    constexpr auto most = static_cast<float> (AutoGain::maximumCorrection);
    const float amount = juce::jlimit (-most, most, dB);
    settings.restoredAutoGain.store (amount);
    settings.restoredAutoGainSettled.store (settled);
    feed.autoGainSettled.store (settled, std::memory_order_relaxed);
    settings.raise (SettingChange::autoGainRestored);
    feed.autoGainAmount.store (amount, std::memory_order_relaxed); // saved again as it was restored
}

// A change of the curves glides (computeGainEnvelope steps it every curvePieceSamples), so that
// neither the curves nor the boost's ceilings jump: a boost held by a ceiling would otherwise be
// withdrawn within a sample. The glide takes gainGlideSeconds, or longer for a level that moves
// further than the makeup's glide moves in that time (6 dB), so that the boost never moves
// faster than makeup does. A fresh start takes them as they are.
void DynamicsEngine::applyCurves() noexcept
{
    using S = EngineSetting;
    const float target = settings[S::downwardThreshold];
    const CurveShape to { target, settings[S::downwardRatio], settings[S::downwardKnee], target - settings[S::range],
                          settings[S::upwardRatio], settings[S::upwardKnee], settings[S::upwardFloor] };
    if (startingFresh || sampleRate <= 0.0)
    {
        curveFrom = curveTo = to;
        curveGlideRemaining = 0;
        setCurves (to);
        return;
    }
    curveFrom = curveNow();
    curveTo = to;
    const float furthest = juce::jmax (std::abs (to.target - curveFrom.target), std::abs (to.lowerThreshold - curveFrom.lowerThreshold),
                                       std::abs (to.floorDb - curveFrom.floorDb));
    const double seconds = gainGlideSeconds * juce::jlimit (1.0, 10.0, static_cast<double> (furthest) / 6.0);
    curveGlideLength = juce::jmax (1, static_cast<int> (seconds * sampleRate));
    curveGlideRemaining = curveGlideLength;
}

DynamicsEngine::CurveShape DynamicsEngine::curveNow() const noexcept
{
    if (curveGlideRemaining <= 0)
        return curveTo;
    const float t = 1.0f - static_cast<float> (curveGlideRemaining) / static_cast<float> (curveGlideLength);
    auto at = [t] (float a, float b) { return a + (b - a) * t; };
    return { at (curveFrom.target, curveTo.target), at (curveFrom.downRatio, curveTo.downRatio), at (curveFrom.downKnee, curveTo.downKnee),
             at (curveFrom.lowerThreshold, curveTo.lowerThreshold), at (curveFrom.upRatio, curveTo.upRatio),
             at (curveFrom.upKnee, curveTo.upKnee), at (curveFrom.floorDb, curveTo.floorDb) };
}

void DynamicsEngine::setCurves (const CurveShape& c) noexcept
{
    downward.setCurve (c.target, c.downRatio, c.downKnee);
    upward.setCurve (c.lowerThreshold, c.upRatio, c.upKnee);
    kneeTopGain = juce::Decibels::decibelsToGain (upward.kneeTop(), -1000.0f);
    floorGain = juce::Decibels::decibelsToGain (c.floorDb, -1000.0f);
}

float DynamicsEngine::staticGainDb (float levelDb) const noexcept
{
    return StaticCurve::gainDb (upward, downward, juce::Decibels::gainToDecibels (floorGain, -1000.0f),
                                settings.choice (EngineSetting::detectorMode) == LevelDetector::peak, levelDb);
}

void DynamicsEngine::applyBallistics() noexcept
{
    for (auto& b : ballistics)
        b.setTimes (settings[EngineSetting::attack], settings[EngineSetting::release], lookaheadMs);
}

void DynamicsEngine::applyPendingSettings (std::uint32_t changes) noexcept
{
    if ((changes & SettingChange::curves) != 0)
        applyCurves();

    if ((changes & SettingChange::sidechain) != 0)
        for (auto& path : paths)
            path.setCutoff (settings[EngineSetting::sidechainCutoff]);

    if ((changes & SettingChange::detector) != 0)
        for (auto& path : paths)
            path.setMode (settings.choice (EngineSetting::detectorMode));

    if ((changes & SettingChange::oversampling) != 0)
        oversamplers.setActive (settings.choice (EngineSetting::oversampling), lastStageGain);

    if ((changes & (SettingChange::lookahead | SettingChange::oversampling)) != 0)
    {
        lookaheadMs = settings[EngineSetting::lookahead];
        applyDelays();
    }

    // The hold follows the lookahead, so a lookahead change also lands here.
    if ((changes & SettingChange::ballistics) != 0)
        applyBallistics();

    // Switched off: back to 0 dB. Switched on, or the dynamics moved while on: measure afresh.
    const bool autoGainOn = settings.isOn (EngineSetting::autoGain);
    if ((changes & SettingChange::autoGainSwitch) != 0 && ! autoGainOn)
    {
        autoGain.switchOff();
        feed.autoGainAmount.store (0.0f, std::memory_order_relaxed);
        feed.autoGainSettled.store (true, std::memory_order_relaxed);
    }
    if ((changes & (SettingChange::autoGainSwitch | SettingChange::dynamics)) != 0 && autoGainOn)
    {
        autoGain.retrigger();
        feed.autoGainSettled.store (false, std::memory_order_relaxed);
    }
    // After a retrigger raised by the same restore, so that the saved correction wins.
    if ((changes & SettingChange::autoGainRestored) != 0)
    {
        autoGain.restore (settings.restoredAutoGain.load(), settings.restoredAutoGainSettled.load());
        feed.autoGainAmount.store (autoGain.correction(), std::memory_order_relaxed);
        feed.autoGainSettled.store (! autoGain.measuring(), std::memory_order_relaxed);
    }

    if ((changes & SettingChange::clearRequested) != 0)
        clearAudioState();
}

void DynamicsEngine::clearAudioState() noexcept
{
    lookaheadDelay.reset();
    alignmentDelay.reset();
    dryDelay.reset();
    keyDelay.reset();
    for (auto& path : paths)
        path.reset();
    peakWindow.reset();
    for (int e = 0; e < 2; ++e)
    {
        ballistics[e].reset();
        upwardEnvelope[e].reset();
        lastStageGain[e] = 1.0f;
    }
    envelopes = 1;
    oversamplers.reset();
    outputMeter.reset();
    loudnessGathered = 0;
    if (autoGain.measuring())
        autoGain.retrigger(); // what it heard before the stop is gone from the audio too
    smoothedLoudness = -72.0f;
    mixStage.setBypassed (settings.bypassed.load(), true);
    startingFresh = true;
    primingRemaining = 0;
}

void DynamicsEngine::applyDelays() noexcept
{
    const int lookaheadSamples = juce::jmin (lookaheadDelay.getCapacity(), lookaheadSamplesFor (lookaheadMs, sampleRate));
    lookaheadDelay.setDelay (lookaheadSamples);
    // The ceiling sees every sample the gain will meet: the lookahead window, and one more either
    // side for the oversampler's interpolation between two gains.
    peakWindow.setLength (lookaheadSamples + 2);

    // The oversampler delays the processed path; the dry copy is delayed to match it, and the
    // alignment line adds whatever is left of the reported latency.
    const int oversamplerDelay = oversamplers.latencyFor (oversamplers.active());
    dryDelay.setDelay (oversamplerDelay);

    const int total = reportedLatencyFor (lookaheadMs, oversamplers.active(), sampleRate);
    // While the lookahead is on, its changes keep the latency: the alignment line then fades
    // along with the lookahead line, to and from zero (a full 20 ms of lookahead) too.
    alignmentDelay.setKeepsRingAtZero (lookaheadMs > 0.0f);
    alignmentDelay.setDelay (total - lookaheadSamples - oversamplerDelay);
    keyDelay.setDelay (total); // the key monitor meets the output where its audio does
}
