#include "DynamicsEngine.h"

#include <cmath>

// The settings side of the engine: setters that any thread may call, and the audio thread's
// taking up of what they changed at the start of a block.

void DynamicsEngine::set (EngineSetting setting, float value) noexcept
{
    const auto whole = [value] { return static_cast<int> (std::lround (value)); };
    switch (setting)
    {
        case EngineSetting::inputGain: setInputGain (value); break;
        case EngineSetting::makeupGain: setMakeupGain (value); break;
        case EngineSetting::mix: setMix (value); break;
        case EngineSetting::clipMode: setClipMode (whole()); break;
        case EngineSetting::autoGain: setAutoGain (value > 0.5f); break;
        case EngineSetting::downwardThreshold: setDownwardThreshold (value); break;
        case EngineSetting::range: setRange (value); break;
        case EngineSetting::upwardRatio: setUpwardRatio (value); break;
        case EngineSetting::upwardKnee: setUpwardKnee (value); break;
        case EngineSetting::upwardFloor: setUpwardFloor (value); break;
        case EngineSetting::downwardRatio: setDownwardRatio (value); break;
        case EngineSetting::downwardKnee: setDownwardKnee (value); break;
        case EngineSetting::attack: setAttack (value); break;
        case EngineSetting::release: setRelease (value); break;
        case EngineSetting::detectorMode: setDetectorMode (whole()); break;
        case EngineSetting::sidechainCutoff: setSidechainCutoff (value); break;
        case EngineSetting::lookahead: setLookahead (value); break;
        case EngineSetting::oversampling: setOversampling (whole()); break;
        case EngineSetting::count: break;
    }
}

void DynamicsEngine::setClipMode (int choice) noexcept
{
    if (choice == 1 || choice == 2)
        setClipper (true, choice == 1 ? Clipper::soft : Clipper::hard);
    else
        setClipperOn (false);
}

void DynamicsEngine::setClipper (bool on, int mode) noexcept
{
    settings.clipperMode.store (mode);
    settings.clipperOn.store (on);
}

void DynamicsEngine::setAutoGain (bool on) noexcept
{
    settings.autoGainOn.store (on);
    settings.raise (on ? PendingSettings::autoGainRetrigger : PendingSettings::autoGainReset);
}

void DynamicsEngine::restoreAutoGain (float dB, bool settled) noexcept
{
    constexpr auto most = static_cast<float> (AutoGain::maximumCorrection);
    const float amount = juce::jlimit (-most, most, dB);
    settings.restoredAutoGain.store (amount);
    settings.restoredAutoGainSettled.store (settled);
    feed.autoGainSettled.store (settled, std::memory_order_relaxed);
    settings.raise (PendingSettings::autoGainRestored);
    feed.autoGainAmount.store (amount, std::memory_order_relaxed); // saved again as it was restored
}

void DynamicsEngine::setDownwardThreshold (float dB) noexcept
{
    settings.downwardThreshold.store (dB);
    settings.raise (PendingSettings::curvesChanged);
}

void DynamicsEngine::setRange (float dB) noexcept
{
    settings.range.store (dB);
    settings.raise (PendingSettings::curvesChanged);
}

void DynamicsEngine::setUpwardRatio (float ratio) noexcept
{
    settings.upwardRatio.store (ratio);
    settings.raise (PendingSettings::curvesChanged);
}

void DynamicsEngine::setUpwardKnee (float dB) noexcept
{
    settings.upwardKnee.store (dB);
    settings.raise (PendingSettings::curvesChanged);
}

void DynamicsEngine::setUpwardFloor (float dB) noexcept
{
    settings.upwardFloor.store (dB);
    settings.raise (PendingSettings::curvesChanged);
}

void DynamicsEngine::setDownwardRatio (float ratio) noexcept
{
    settings.downwardRatio.store (ratio);
    settings.raise (PendingSettings::curvesChanged);
}

void DynamicsEngine::setDownwardKnee (float dB) noexcept
{
    settings.downwardKnee.store (dB);
    settings.raise (PendingSettings::curvesChanged);
}

void DynamicsEngine::setAttack (float ms) noexcept
{
    settings.attackMs.store (ms);
    settings.raise (PendingSettings::ballisticsChanged);
}

void DynamicsEngine::setRelease (float ms) noexcept
{
    settings.releaseMs.store (ms);
    settings.raise (PendingSettings::ballisticsChanged);
}

void DynamicsEngine::setDetectorMode (int mode) noexcept
{
    settings.detectorMode.store (mode);
    settings.raise (PendingSettings::detectorChanged);
}

void DynamicsEngine::setSidechainCutoff (float hz) noexcept
{
    settings.cutoffHz.store (hz);
    settings.raise (PendingSettings::sidechainChanged);
}

void DynamicsEngine::setLookahead (float ms) noexcept
{
    settings.lookaheadMs.store (ms);
    settings.raise (PendingSettings::lookaheadChanged | PendingSettings::ballisticsChanged);
}

void DynamicsEngine::setOversampling (int choiceIndex) noexcept
{
    settings.oversampling.store (choiceIndex);
    settings.raise (PendingSettings::oversamplingChanged | PendingSettings::lookaheadChanged);
}

// A change of the curves glides (computeGainEnvelope steps it every curvePieceSamples), so that
// neither the curves nor the boost's ceilings jump: a boost held by a ceiling would otherwise be
// withdrawn within a sample. The glide takes gainGlideSeconds, or longer for a level that moves
// further than the makeup's glide moves in that time (6 dB), so that the boost never moves
// faster than makeup does. A fresh start takes them as they are.
void DynamicsEngine::applyCurves() noexcept
{
    const float target = settings.downwardThreshold.load();
    const CurveShape to { target, settings.downwardRatio.load(), settings.downwardKnee.load(),
                          target - settings.range.load(), settings.upwardRatio.load(), settings.upwardKnee.load(),
                          settings.upwardFloor.load() };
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
    downward.threshold = c.target;
    downward.ratio = c.downRatio;
    downward.knee = c.downKnee;
    downward.update();
    upward.threshold = c.lowerThreshold;
    upward.ratio = c.upRatio;
    upward.knee = c.upKnee;
    upward.update();
    kneeTopGain = juce::Decibels::decibelsToGain (upward.kneeHigh, -1000.0f);
    floorGain = juce::Decibels::decibelsToGain (c.floorDb, -1000.0f);
}

void DynamicsEngine::applyBallistics() noexcept
{
    ballistics.attack = settings.attackMs.load();
    ballistics.release = settings.releaseMs.load();
    ballistics.setHoldFromLookahead (lookaheadMs);
    ballistics.update();
}

void DynamicsEngine::applyPendingSettings (std::uint32_t changes) noexcept
{
    if ((changes & PendingSettings::curvesChanged) != 0)
        applyCurves();

    if ((changes & PendingSettings::sidechainChanged) != 0)
    {
        sidechainFilter.cutoff = settings.cutoffHz.load();
        sidechainFilter.updateHighPass();
    }

    if ((changes & PendingSettings::detectorChanged) != 0)
    {
        const int mode = settings.detectorMode.load();
        if (mode != detector.mode)
        {
            detector.mode = mode;
            upwardDetector.mode = mode;
            if (detector.sampleRate > 0.0)
            {
                detector.configure();
                upwardDetector.configure();
            }
        }
    }

    if ((changes & PendingSettings::oversamplingChanged) != 0)
    {
        const int choice = juce::jlimit (0, OversamplingSet::numChoices - 1, settings.oversampling.load());
        oversamplingIndex = choice;
        if (choice != oversamplers.activeChoice)
        {
            oversamplers.activeChoice = choice;
            oversamplers.reset();
            oversamplers.fillControlDelays (lastStageGain);
        }
    }

    if ((changes & (PendingSettings::lookaheadChanged | PendingSettings::oversamplingChanged)) != 0)
    {
        lookaheadMs = settings.lookaheadMs.load();
        oversamplingIndex = oversamplers.activeChoice;
        applyDelays();
    }

    // The hold follows the lookahead, so a lookahead change also lands here.
    if ((changes & PendingSettings::ballisticsChanged) != 0)
        applyBallistics();

    if ((changes & PendingSettings::autoGainReset) != 0)
    {
        autoGain.switchOff();
        feed.autoGainAmount.store (0.0f, std::memory_order_relaxed);
        feed.autoGainSettled.store (true, std::memory_order_relaxed);
    }
    if ((changes & PendingSettings::autoGainRetrigger) != 0)
    {
        autoGain.retrigger();
        feed.autoGainSettled.store (false, std::memory_order_relaxed);
    }
    // After a retrigger raised by the same restore, so that the saved correction wins.
    if ((changes & PendingSettings::autoGainRestored) != 0)
    {
        autoGain.restore (settings.restoredAutoGain.load(), settings.restoredAutoGainSettled.load());
        feed.autoGainAmount.store (autoGain.amount, std::memory_order_relaxed);
        feed.autoGainSettled.store (! autoGain.measuring(), std::memory_order_relaxed);
    }

    if ((changes & PendingSettings::clearRequested) != 0)
        clearAudioState();
}

void DynamicsEngine::clearAudioState() noexcept
{
    lookaheadDelay.reset();
    alignmentDelay.reset();
    dryDelay.reset();
    sidechainFilter.reset();
    upwardFilter.reset();
    if (detector.sampleRate > 0.0)
    {
        detector.configure();
        upwardDetector.configure();
    }
    peakWindow.reset();
    floorLevel.reset();
    ballistics.reset();
    upwardEnvelope.reset();
    oversamplers.reset();
    lastStageGain = 1.0f;
    outputMeter.clear();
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
    const int oversamplerDelay = oversamplers.latencyFor (oversamplers.activeChoice);
    dryDelay.setDelay (oversamplerDelay);

    const int total = reportedLatencyFor (lookaheadMs, oversamplingIndex, sampleRate);
    // While the lookahead is on, its changes keep the latency: the alignment line then fades
    // along with the lookahead line, to and from zero (a full 20 ms of lookahead) too.
    alignmentDelay.setKeepsRingAtZero (lookaheadMs > 0.0f);
    alignmentDelay.setDelay (total - lookaheadSamples - oversamplerDelay);
}
