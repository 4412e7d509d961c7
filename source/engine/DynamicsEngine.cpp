#include "DynamicsEngine.h"

#include <cmath>

DynamicsEngine::DynamicsEngine (float upwardThreshold, float upwardRatio, float upwardKnee,
                                float downwardThreshold, float downwardRatio, float downwardKnee,
                                float attackMs, float releaseMs) noexcept
{
    upward.threshold = upwardThreshold;
    upward.ratio = upwardRatio;
    upward.knee = upwardKnee;
    upward.update();
    downward.threshold = downwardThreshold;
    downward.ratio = downwardRatio;
    downward.knee = downwardKnee;
    downward.update();
    ballistics.attack = attackMs;
    ballistics.release = releaseMs;
    range = downwardThreshold - upwardThreshold;

    settings.downwardThreshold.store (downwardThreshold);
    settings.range.store (downwardThreshold - upwardThreshold);
    settings.upwardRatio.store (upwardRatio);
    settings.upwardKnee.store (upwardKnee);
    settings.downwardRatio.store (downwardRatio);
    settings.downwardKnee.store (downwardKnee);
    settings.attackMs.store (attackMs);
    settings.releaseMs.store (releaseMs);
}

//==============================================================================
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

void DynamicsEngine::restoreAutoGain (float dB) noexcept
{
    constexpr auto most = static_cast<float> (AutoGain::maximumCorrection);
    const float amount = juce::jlimit (-most, most, dB);
    settings.restoredAutoGain.store (amount);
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

//==============================================================================
int DynamicsEngine::latencyFor (float lookaheadMs, int oversamplingIndex, double sampleRate) noexcept
{
    if (sampleRate <= 0.0)
        return 0;

    const int ms = (lookaheadMs > 0.0f ? 20 : 0) + (oversamplingIndex > 0 ? 5 : 0);
    return static_cast<int> (ms * 0.001 * sampleRate);
}

int DynamicsEngine::reportedLatencyFor (float lookahead, int choice, double rate) const noexcept
{
    const int nominal = latencyFor (lookahead, choice, rate);
    if (choice <= 0 || choice >= OversamplingSet::numChoices)
        return nominal;

    // The lookahead line never delays by more than its capacity, 20 ms.
    const int lookaheadPart = lookahead > 0.0f ? LookaheadDelay::capacityFor (rate) : 0;
    return juce::jmax (nominal, lookaheadPart + oversamplerLatency[choice].load (std::memory_order_relaxed));
}

int DynamicsEngine::lookaheadSamplesFor (float lookaheadMs, double sampleRate) noexcept
{
    if (lookaheadMs <= 0.0f || sampleRate <= 0.0)
        return 0;

    return static_cast<int> (static_cast<double> (lookaheadMs * 0.001f) * sampleRate);
}

//==============================================================================
void DynamicsEngine::prepare (double newSampleRate, int newMaximumBlockSize)
{
    sampleRate = newSampleRate;
    maximumBlockSize = juce::jmax (1, newMaximumBlockSize);

    // Settings written before this point are taken up below, all at once. Auto gain keeps its
    // amount across a prepare; only a pending trigger or switch-off acts on it.
    const auto pending = settings.take();
    detector.mode = settings.detectorMode.load();
    detector.prepare (sampleRate, maximumBlockSize);

    ballistics.sampleRate = sampleRate;
    ballistics.reset();

    outputMeter.prepare (sampleRate);

    oversamplers.prepare (sampleRate, maximumBlockSize);
    int longestOversamplerDelay = 0;
    for (int choice = 0; choice < OversamplingSet::numChoices; ++choice)
    {
        oversamplerLatency[choice].store (oversamplers.latencyFor (choice));
        longestOversamplerDelay = juce::jmax (longestOversamplerDelay, oversamplers.latencyFor (choice));
    }

    lookaheadDelay.prepare (sampleRate, LookaheadDelay::capacityFor (sampleRate));
    // The alignment line carries whatever part of the reported latency the lookahead line and
    // the oversampler do not: at most all of it.
    alignmentDelay.prepare (sampleRate, juce::jmax (latencyFor (20.0f, 1, sampleRate),
                                                    LookaheadDelay::capacityFor (sampleRate) + longestOversamplerDelay));
    dryDelay.prepare (sampleRate, longestOversamplerDelay);

    sidechainFilter.cutoff = settings.cutoffHz.load();
    sidechainFilter.prepare (sampleRate);

    mixStage.setGlide (juce::jmax (1, static_cast<int> (gainGlideSeconds * sampleRate)));
    mixStage.prepare (maximumBlockSize);
    mixStage.setMix (settings.mix.load());
    inputGlide.reset (sampleRate, gainGlideSeconds);
    makeupGlide.reset (sampleRate, gainGlideSeconds);
    autoGainGlide.reset (sampleRate, autoGainGlideSeconds);
    inputGlide.setCurrentAndTargetValue (settings.inputGain.load());
    makeupGlide.setCurrentAndTargetValue (settings.makeupGain.load());
    autoGainGlide.setCurrentAndTargetValue (std::exp (autoGain.amount * 0.11512925f));
    inputGains.setSize (1, maximumBlockSize, false, false, false);
    clipScratch.setSize (2, maximumBlockSize * 8, false, false, false);
    clipFadeSamples = juce::jmax (1, static_cast<int> (clipperFadeSeconds * sampleRate));
    clipShape = settings.clipperOn.load() ? settings.clipperMode.load() : -1;
    clipFadeRemaining = 0;
    lookaheadDelay.setFadeLength (static_cast<int> (gainGlideSeconds * sampleRate));
    alignmentDelay.setFadeLength (static_cast<int> (gainGlideSeconds * sampleRate));
    outputGains.setSize (1, maximumBlockSize, false, false, false);
    autoGainFactors.setSize (1, maximumBlockSize, false, false, false);
    mixStage.setBypassFade (juce::jmax (1, static_cast<int> (bypassFadeSeconds * sampleRate)));
    mixStage.setBypassed (settings.bypassed.load(), true);
    wetPathIdle = mixStage.isFullyBypassed();
    lastStageGain = 1.0f;

    sidechain.setSize (1, maximumBlockSize, false, false, false);
    upwardGain.setSize (1, maximumBlockSize, false, false, false);
    downwardGain.setSize (1, maximumBlockSize, false, false, false);
    stageGain.setSize (1, maximumBlockSize * 8, false, false, false);
    waveformInput.setSize (2, maximumBlockSize, false, false, false);
    loudnessWork.setSize (2, maximumBlockSize, false, false, false);
    sidechain.clear();
    upwardGain.clear();
    downwardGain.clear();
    loudnessWork.clear();

    smoothedLoudness = -72.0f;
    autoGain.prepare (sampleRate, maximumBlockSize);
    feed.waveform.prepare (sampleRate);

    oversamplers.activeChoice = juce::jlimit (0, OversamplingSet::numChoices - 1, settings.oversampling.load());
    constexpr std::uint32_t autoGainChanges = PendingSettings::autoGainRetrigger | PendingSettings::autoGainReset
                                              | PendingSettings::autoGainRestored;
    constexpr std::uint32_t notOnPrepare = autoGainChanges | PendingSettings::detectorChanged | PendingSettings::clearRequested;
    applyPendingSettings ((~notOnPrepare) | (pending & autoGainChanges));
    lookaheadDelay.cancelFade(); // a fresh start: the delays are simply what the settings say
    alignmentDelay.cancelFade();
}

void DynamicsEngine::release()
{
    mixStage.release();
    sidechain.setSize (0, 0);
    upwardGain.setSize (0, 0);
    downwardGain.setSize (0, 0);
    stageGain.setSize (0, 0);
    inputGains.setSize (0, 0);
    clipScratch.setSize (0, 0);
    outputGains.setSize (0, 0);
    autoGainFactors.setSize (0, 0);
    waveformInput.setSize (0, 0);
    loudnessWork.setSize (0, 0);
    ballistics.reset();
    sidechainFilter.reset();
    outputMeter.release();
    autoGain.release();
    smoothedLoudness = -72.0f;
    maximumBlockSize = 0;
}

void DynamicsEngine::applyCurves() noexcept
{
    range = settings.range.load();
    downward.threshold = settings.downwardThreshold.load();
    downward.ratio = settings.downwardRatio.load();
    downward.knee = settings.downwardKnee.load();
    downward.update();
    upward.threshold = downward.threshold - range;
    upward.ratio = settings.upwardRatio.load();
    upward.knee = settings.upwardKnee.load();
    upward.update();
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
            if (detector.sampleRate > 0.0)
                detector.configure();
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
    }
    if ((changes & PendingSettings::autoGainRetrigger) != 0)
        autoGain.retrigger();
    // After a retrigger raised by the same restore, so that the saved correction wins.
    if ((changes & PendingSettings::autoGainRestored) != 0)
    {
        autoGain.restore (settings.restoredAutoGain.load());
        feed.autoGainAmount.store (autoGain.amount, std::memory_order_relaxed);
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
    if (detector.sampleRate > 0.0)
        detector.configure();
    ballistics.reset();
    oversamplers.reset();
    lastStageGain = 1.0f;
    outputMeter.clear();
    autoGain.preMeter.clear();
    autoGain.postMeter.clear();
    smoothedLoudness = -72.0f;
    mixStage.setBypassed (settings.bypassed.load(), true);
}

void DynamicsEngine::applyDelays() noexcept
{
    const int lookaheadSamples = juce::jmin (lookaheadDelay.getCapacity(), lookaheadSamplesFor (lookaheadMs, sampleRate));
    lookaheadDelay.setDelay (lookaheadSamples);

    // The oversampler delays the processed path; the dry copy is delayed to match it, and the
    // alignment line adds whatever is left of the reported latency.
    const int oversamplerDelay = oversamplers.latencyFor (oversamplers.activeChoice);
    dryDelay.setDelay (oversamplerDelay);

    const int total = reportedLatencyFor (lookaheadMs, oversamplingIndex, sampleRate);
    alignmentDelay.setDelay (total - lookaheadSamples - oversamplerDelay);
}

//==============================================================================
void DynamicsEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void DynamicsEngine::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! isPrepared() || numSamples <= 0 || numChannels <= 0)
        return;

    if (const auto changes = settings.take(); changes != 0)
        applyPendingSettings (changes);

    const int k = juce::jmin (numChannels, 2);
    float* chunk[2] = {};

    for (int start = 0; start < numSamples; start += maximumBlockSize)
    {
        const int n = juce::jmin (maximumBlockSize, numSamples - start);
        for (int ch = 0; ch < k; ++ch)
            chunk[ch] = channels[ch] + start;

        processChunk (chunk, k, n);
    }
}

void DynamicsEngine::processChunk (float* const* channels, int k, int n) noexcept
{
    // 1. Snapshot of the scalar settings for the whole block; gains glide towards theirs.
    inputGain = settings.inputGain.load (std::memory_order_relaxed);
    makeupGain = settings.makeupGain.load (std::memory_order_relaxed);
    clipperOn = settings.clipperOn.load (std::memory_order_relaxed);
    clipperMode = settings.clipperMode.load (std::memory_order_relaxed);
    if (const int shape = clipperOn ? clipperMode : -1; shape != clipShape)
    {
        clipPrevious = clipShape;
        clipShape = shape;
        clipFadeRemaining = clipFadeSamples;
    }
    autoGainOn = settings.autoGainOn.load (std::memory_order_relaxed);
    autoGain.active = autoGainOn;
    mixStage.setMixTarget (settings.mix.load (std::memory_order_relaxed));
    mixStage.setBypassed (settings.bypassed.load (std::memory_order_relaxed));
    updateGainGlides (n);

    if (mixStage.isFullyBypassed())
    {
        processBypassed (channels, k, n);
        return;
    }
    if (wetPathIdle)
    {
        // Leaving bypass: the oversampler must not replay what it held from before.
        oversamplers.reset();
        oversamplers.fillControlDelays (lastStageGain);
        wetPathIdle = false;
    }

    // 2.-7. Side-chain, level, static gains and ballistics: the gain envelope. The side-chain
    // runs ahead of the audio by the lookahead delay.
    buildSidechain (channels, k, n);
    computeGainEnvelope (n);

    // 8.-10. Lookahead, dry copy (before the input gain), input gain.
    lookaheadDelay.process (channels, k, n);
    mixStage.storeDry (channels, k, n);
    dryDelay.process (mixStage.dry.getArrayOfWritePointers(), k, n);
    if (inputGliding)
        for (int ch = 0; ch < k; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch], inputGains.getReadPointer (0), n);
    else if (! juce::exactlyEqual (inputGain, 1.0f))
        for (int ch = 0; ch < k; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch], inputGain, n);

    // 11.-13. Input levels; copies for the level history and for auto gain.
    publishLevels (channels, k, n, feed.inputPeak, feed.inputRms);
    for (int ch = 0; ch < k; ++ch)
        juce::FloatVectorOperations::copy (waveformInput.getWritePointer (ch), channels[ch], n);
    if (autoGainOn)
        copySanitised (channels, k, n, autoGain.inputWork);

    // 14.-15. Gain stage (envelope, makeup and auto gain), at the base rate or oversampled.
    applyGainStage (channels, k, n);

    // 16. Auto gain measures before and after the dynamics; its amount applies from the next block.
    if (autoGainOn)
    {
        copySanitised (channels, k, n, autoGain.outputWork);
        autoGain.measure (k, n, autoGainGliding ? autoGainFactors.getReadPointer (0) : nullptr, autoGainGlide.getCurrentValue());
        feed.autoGainAmount.store (autoGain.amount, std::memory_order_relaxed);
    }

    // 17. Mix with the dry copy (and the bypass crossfade, while one runs).
    mixStage.mixInto (channels, k, n);

    // 18.-20. Readouts, output levels and the level history.
    publishGainsAndLoudness (channels, k, n);
    publishLevels (channels, k, n, feed.outputPeak, feed.outputRms);
    const float* history[2] = { waveformInput.getReadPointer (0), waveformInput.getReadPointer (k > 1 ? 1 : 0) };
    feed.waveform.push (history, channels, k, downwardGain.getReadPointer (0), upwardGain.getReadPointer (0),
                        smoothedLoudness, n);

    // 21. Whatever is left of the reported latency.
    alignmentDelay.process (channels, k, n);
    feed.markFresh();
}

// Fully bypassed: the audio takes the dry path only (lookahead, the oversampler's share of the
// latency, alignment), so it leaves exactly as late as when processed. The side-chain keeps
// running, cheaply, so that the envelope fits the music when bypass is released; the meters hold.
void DynamicsEngine::processBypassed (float* const* channels, int k, int n) noexcept
{
    buildSidechain (channels, k, n);
    computeGainEnvelope (n);
    lookaheadDelay.process (channels, k, n);
    dryDelay.process (channels, k, n);
    alignmentDelay.process (channels, k, n);
    wetPathIdle = true;
}

void DynamicsEngine::publishLevels (const float* const* channels, int k, int n,
                                    std::atomic<float>* peak, std::atomic<float>* rms) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* x = channels[juce::jmin (ch, k - 1)]; // mono repeats its one channel
        const auto extremes = juce::FloatVectorOperations::findMinAndMax (x, n);
        double sum = 0.0;
       #pragma omp simd reduction(+ : sum)
        for (int i = 0; i < n; ++i)
            sum += static_cast<double> (x[i]) * static_cast<double> (x[i]);
        MeterFeed::raiseTo (peak[ch], juce::jmax (-extremes.getStart(), extremes.getEnd()));
        rms[ch].store (static_cast<float> (std::sqrt (sum / n)), std::memory_order_relaxed);
    }
}

void DynamicsEngine::publishGainsAndLoudness (const float* const* channels, int k, int n) noexcept
{
    MeterFeed::lowerTo (feed.gainReduction, juce::FloatVectorOperations::findMinimum (downwardGain.getReadPointer (0), n));
    MeterFeed::raiseTo (feed.gainIncrease, juce::FloatVectorOperations::findMaximum (upwardGain.getReadPointer (0), n));

    // Sum over the channels of the block mean of the squared meter output.
    copySanitised (channels, k, n, loudnessWork);
    const double meanSquare = outputMeter.processMeanSquare (loudnessWork, k, n);

    const float level = static_cast<float> (10.0 * std::log10 (juce::jmax (meanSquare, 1.0e-12)) - static_cast<double> (0.691f));
    const auto coefficient = static_cast<float> (1.0 - std::exp (-n / (loudnessReadoutSeconds * sampleRate)));
    smoothedLoudness = smoothedLoudness < -70.0f ? level : smoothedLoudness + (level - smoothedLoudness) * coefficient;
    feed.loudness.store (smoothedLoudness, std::memory_order_relaxed);
}

// The meters' K-weighting filters are recursive: a NaN or infinity would stay in them for ever,
// so their copies take non-finite samples as silence.
void DynamicsEngine::copySanitised (const float* const* channels, int k, int n, juce::AudioBuffer<double>& dest) noexcept
{
    for (int ch = 0; ch < juce::jmin (k, dest.getNumChannels()); ++ch)
    {
        const float* x = channels[ch];
        double* y = dest.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            y[i] = juce::exactlyEqual (x[i] - x[i], 0.0f) ? static_cast<double> (x[i]) : 0.0;
    }
}

// The gains this block applies: each glide's values per sample while it moves. The output gain
// is makeup times the auto-gain correction (a makeup of -100 dB or less is silence).
void DynamicsEngine::updateGainGlides (int n) noexcept
{
    auto run = [n] (juce::SmoothedValue<float>& glide, float target, juce::AudioBuffer<float>& values)
    {
        glide.setTargetValue (target);
        if (! glide.isSmoothing())
            return false;
        float* v = values.getWritePointer (0);
        for (int i = 0; i < n; ++i)
            v[i] = glide.getNextValue();
        return true;
    };

    constexpr float ln10Over20 = 0.11512925464970228f;
    inputGliding = run (inputGlide, inputGain, inputGains);
    inputGain = inputGlide.getCurrentValue();
    const bool makeupGliding = run (makeupGlide, makeupGain, outputGains);
    autoGainGliding = run (autoGainGlide, std::exp (autoGain.amount * ln10Over20), autoGainFactors);

    outputGliding = makeupGliding || autoGainGliding;
    outputGain = makeupGlide.getCurrentValue() * autoGainGlide.getCurrentValue();
    if (! outputGliding)
        return;

    float* out = outputGains.getWritePointer (0);
    if (! makeupGliding)
        juce::FloatVectorOperations::fill (out, makeupGlide.getCurrentValue(), n);
    if (autoGainGliding)
        juce::FloatVectorOperations::multiply (out, autoGainFactors.getReadPointer (0), n);
    else
        juce::FloatVectorOperations::multiply (out, autoGainGlide.getCurrentValue(), n);
}

void DynamicsEngine::buildSidechain (float* const* channels, int k, int n) noexcept
{
    float* const sc = sidechain.getWritePointer (0);
    const float scale = (inputGliding ? 1.0f : inputGain) / static_cast<float> (k);
    juce::FloatVectorOperations::copyWithMultiply (sc, channels[0], scale, n);
    for (int ch = 1; ch < k; ++ch)
        juce::FloatVectorOperations::addWithMultiply (sc, channels[ch], scale, n);
    if (inputGliding)
        juce::FloatVectorOperations::multiply (sc, inputGains.getReadPointer (0), n);

    // A NaN or infinite input sample must not poison the filters, the detector's running sum or
    // the envelope: it is taken as silence. Absurd finite levels are capped at +80 dBFS so that
    // their squares stay finite.
    constexpr float cap = 1.0e4f;
    for (int i = 0; i < n; ++i)
    {
        const float x = sc[i];
        const bool finite = juce::exactlyEqual (x - x, 0.0f); // false for NaN and infinity
        sc[i] = finite ? juce::jlimit (-cap, cap, x) : 0.0f;
    }
}

void DynamicsEngine::computeGainEnvelope (int n) noexcept
{
    float* const sc = sidechain.getWritePointer (0);
    float* const up = upwardGain.getWritePointer (0);
    float* const down = downwardGain.getWritePointer (0);

    sidechainFilter.process (sc, n);
    {
        juce::ScopedNoDenormals noDenormals;
        detector.process (sc, n);
    }
    GainComputer::processBoth (upward, downward, sc, up, down, n);
    juce::FloatVectorOperations::multiply (sc, up, down, n);
    ballistics.process (sc, n);
}

void DynamicsEngine::applyGainStage (float* const* channels, int k, int n) noexcept
{
    const int choice = oversamplers.activeChoice;
    if (choice == 0)
    {
        gainStage (channels, k, n, nullptr);
        return;
    }

    auto* os = oversamplers.get (choice);
    if (os == nullptr)
        return;

    float* const* up = os->processUp (channels, k, n);
    gainStage (up, k, n * os->getFactor(), os);
    os->processDown (channels, k, n);

    // A non-finite sample leaves the oversampler's filters unusable until they are cleared.
    double check = 0.0;
    for (int ch = 0; ch < k; ++ch)
        for (int i = 0; i < n; ++i)
            check += static_cast<double> (channels[ch][i]);
    if (! std::isfinite (check))
    {
        os->reset();
        os->fillControlDelay (lastStageGain);
    }
}

void DynamicsEngine::gainStage (float* const* channels, int k, int m, Oversampler* os) noexcept
{
    // The envelope times the output gain, at this stage's rate: linearly interpolated between
    // base-rate values when oversampled, the last ones held (nothing is known of the next block).
    // A gliding output gain is folded into the envelope first.
    const float* envelope = sidechain.getReadPointer (0);
    float outputFactor = outputGain;
    if (outputGliding)
    {
        float* combined = outputGains.getWritePointer (0);
        juce::FloatVectorOperations::multiply (combined, envelope, m / (os != nullptr ? os->getFactor() : 1));
        envelope = combined;
        outputFactor = 1.0f;
    }
    float* gain = stageGain.getWritePointer (0);
    const int factor = os != nullptr ? os->getFactor() : 1;
    const int n = m / factor;
    if (factor == 1)
    {
        juce::FloatVectorOperations::copyWithMultiply (gain, envelope, outputFactor, m);
        lastStageGain = gain[m - 1];
    }
    else
    {
        const float inverseFactor = 1.0f / static_cast<float> (factor);
        for (int i = 0; i < n; ++i)
        {
            const float g0 = envelope[i];
            const float g1 = envelope[juce::jmin (i + 1, n - 1)];
            for (int f = 0; f < factor; ++f)
            {
                const float t = static_cast<float> (f) * inverseFactor;
                gain[i * factor + f] = (g0 + (g1 - g0) * t) * outputFactor;
            }
        }
        // The up filters delay the audio; the gain computed for it is delayed alike, so that it
        // meets the samples it was computed for at every factor.
        lastStageGain = gain[m - 1];
        os->delayLikeUpPath (gain, m);
    }

    for (int ch = 0; ch < k; ++ch)
        juce::FloatVectorOperations::multiply (channels[ch], gain, m);

    clip (channels, k, m, factor);
}

void DynamicsEngine::clip (float* const* channels, int k, int m, int factor) noexcept
{
    auto apply = [this] (int shape, float* const* x, int numChannels, int length)
    {
        if (shape < 0)
            return;
        clipper.mode = shape;
        clipper.process (x, numChannels, length);
    };

    if (clipFadeRemaining <= 0 || clipScratch.getNumSamples() < m)
    {
        apply (clipShape, channels, k, m);
        return;
    }

    // Both clippers on the same samples, blended from the old to the new.
    float* scratch[2] = { clipScratch.getWritePointer (0), clipScratch.getWritePointer (1) };
    for (int ch = 0; ch < k; ++ch)
        juce::FloatVectorOperations::copy (scratch[ch], channels[ch], m);
    apply (clipPrevious, channels, k, m);
    apply (clipShape, scratch, k, m);

    const float step = 1.0f / static_cast<float> (clipFadeSamples * factor);
    const int remaining = clipFadeRemaining * factor;
    for (int ch = 0; ch < k; ++ch)
        for (int i = 0; i < m; ++i)
        {
            channels[ch][i] = i < remaining ? channels[ch][i] + (scratch[ch][i] - channels[ch][i]) * (1.0f - static_cast<float> (remaining - i) * step)
                                            : scratch[ch][i];
        }
    clipFadeRemaining = juce::jmax (0, clipFadeRemaining - m / factor);
}
