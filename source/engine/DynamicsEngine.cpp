#include "DynamicsEngine.h"
#include "FastMath.h"
#include "VectorClones.h"
#include "VectorOps.h"

#include <cmath>

DynamicsEngine::DynamicsEngine (const EngineSettings& initial) noexcept
{
    for (int i = 0; i < static_cast<int> (EngineSetting::count); ++i)
        set (static_cast<EngineSetting> (i), initial[static_cast<EngineSetting> (i)]);
    settings.take(); // prepare() takes up everything; nothing is pending from construction

    applyCurves();
    applyBallistics();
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

int DynamicsEngine::clipShapeFor (int clipModeChoice) noexcept
{
    return clipModeChoice == 1 ? Clipper::soft : (clipModeChoice == 2 ? Clipper::hard : -1);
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
    for (auto& path : paths)
        path.prepare (sampleRate, maximumBlockSize, settings.choice (EngineSetting::detectorMode), settings[EngineSetting::sidechainCutoff]);
    pathsInUse = pathsBefore = 1;
    envelopes = 1;

    for (int e = 0; e < 2; ++e)
    {
        ballistics[e].prepare (sampleRate);
        upwardEnvelope[e].reset();
    }

    outputMeter.prepare (sampleRate);

    oversamplers.prepare (maximumBlockSize, settings.choice (EngineSetting::oversampling));
    int longestOversamplerDelay = 0;
    for (int choice = 0; choice < OversamplingSet::numChoices; ++choice)
    {
        oversamplerLatency[choice].store (oversamplers.latencyFor (choice));
        longestOversamplerDelay = juce::jmax (longestOversamplerDelay, oversamplers.latencyFor (choice));
    }

    lookaheadDelay.prepare (LookaheadDelay::capacityFor (sampleRate));
    // The alignment line carries whatever part of the reported latency the lookahead line and
    // the oversampler do not: at most all of it.
    alignmentDelay.prepare (juce::jmax (latencyFor (20.0f, 1, sampleRate),
                                                    LookaheadDelay::capacityFor (sampleRate) + longestOversamplerDelay));
    dryDelay.prepare (longestOversamplerDelay);
    keyDelay.prepare (alignmentDelay.getCapacity());
    keyDelay.setFadeLength (static_cast<int> (gainGlideSeconds * sampleRate));

    peakWindow.prepare (LookaheadDelay::capacityFor (sampleRate) + 2);

    mixStage.setGlide (juce::jmax (1, static_cast<int> (gainGlideSeconds * sampleRate)));
    mixStage.prepare (maximumBlockSize);
    mixStage.setMix (settings[EngineSetting::mix]);
    inputGlide.reset (sampleRate, gainGlideSeconds);
    makeupGlide.reset (sampleRate, gainGlideSeconds);
    autoGainGlide.reset (sampleRate, autoGainGlideSeconds);
    inputGlide.setCurrentAndTargetValue (settings[EngineSetting::inputGain]);
    makeupGlide.setCurrentAndTargetValue (settings[EngineSetting::makeupGain]);
    autoGainGlide.setCurrentAndTargetValue (std::exp (autoGain.correction() * 0.11512925f));
    inputGains.setSize (1, maximumBlockSize, false, false, false);
    clipFadeSamples = juce::jmax (1, static_cast<int> (clipperFadeSeconds * sampleRate));
    clipShape = clipShapeFor (settings.choice (EngineSetting::clipMode));
    clipFadeRemaining = 0;
    lookaheadDelay.setFadeLength (static_cast<int> (gainGlideSeconds * sampleRate));
    alignmentDelay.setFadeLength (static_cast<int> (gainGlideSeconds * sampleRate));
    outputGains.setSize (2, maximumBlockSize, false, false, false);
    autoGainFactors.setSize (1, maximumBlockSize, false, false, false);
    mixStage.setBypassFade (juce::jmax (1, static_cast<int> (bypassFadeSeconds * sampleRate)));
    mixStage.setBypassed (settings.bypassed.load(), true);
    wetPathIdle = mixStage.isFullyBypassed();
    startingFresh = true;
    primingRemaining = 0;
    lastStageGain[0] = lastStageGain[1] = 1.0f;
    switchStep = 1.0f / static_cast<float> (juce::jmax (1, static_cast<int> (switchFadeSeconds * sampleRate)));
    switchGain = 1.0f;

    sidechain.setSize (maximumPaths, maximumBlockSize, false, false, false);
    upwardGain.setSize (2, maximumBlockSize, false, false, false);
    downwardGain.setSize (2, maximumBlockSize, false, false, false);
    upwardWork.setSize (upwardWorkChannels, maximumBlockSize, false, false, false);
    keyHeard.setSize (2, maximumBlockSize, false, false, false);
    stageGain.setSize (2, maximumBlockSize, false, false, false);
    waveformInput.setSize (2, maximumBlockSize, false, false, false);
    sidechain.clear();
    upwardGain.clear();
    downwardGain.clear();
    upwardWork.clear();

    smoothedLoudness = -72.0f;
    loudnessBlock = 0; // the smoothing depends on the rate too
    loudnessGather.setSize (2, loudnessGatherSamples, false, false, false);
    loudnessGathered = 0;
    autoGain.prepare (sampleRate, maximumBlockSize);
    feed.waveform.prepare (sampleRate);

    constexpr std::uint32_t autoGainChanges = SettingChange::autoGainSwitch | SettingChange::dynamics | SettingChange::autoGainRestored;
    constexpr std::uint32_t notOnPrepare = autoGainChanges | SettingChange::detector | SettingChange::clearRequested;
    applyPendingSettings ((~notOnPrepare) | (pending & autoGainChanges));
    lookaheadDelay.cancelFade(); // a fresh start: the delays are simply what the settings say
    alignmentDelay.cancelFade();
    keyDelay.cancelFade();
    takeUpRouting (wantedRouting (2, 0));
}

void DynamicsEngine::release()
{
    mixStage.release();
    sidechain.setSize (0, 0);
    upwardGain.setSize (0, 0);
    downwardGain.setSize (0, 0);
    upwardWork.setSize (0, 0);
    stageGain.setSize (0, 0);
    keyHeard.setSize (0, 0);
    inputGains.setSize (0, 0);
    outputGains.setSize (0, 0);
    autoGainFactors.setSize (0, 0);
    waveformInput.setSize (0, 0);
    loudnessGather.setSize (0, 0);
    loudnessGathered = 0;
    for (int e = 0; e < 2; ++e)
    {
        ballistics[e].reset();
        upwardEnvelope[e].reset();
    }
    for (auto& path : paths)
        path.reset();
    outputMeter.reset();
    autoGain.release();
    smoothedLoudness = -72.0f;
    maximumBlockSize = 0;
}

//==============================================================================
void DynamicsEngine::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>* key) noexcept
{
    const bool keyFits = key != nullptr && key->getNumSamples() >= buffer.getNumSamples();
    process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(),
             keyFits ? key->getArrayOfReadPointers() : nullptr, keyFits ? key->getNumChannels() : 0);
}

void DynamicsEngine::process (float* const* channels, int numChannels, int numSamples, const float* const* key, int keyChannels) noexcept
{
    if (! isPrepared() || numSamples <= 0 || numChannels <= 0)
        return;

    if (const auto changes = settings.take(); changes != 0)
        applyPendingSettings (changes);

    const int k = juce::jmin (numChannels, 2);
    // A NaN or infinity is no sound: taken as silence on every path (the clipper would turn a NaN
    // into full scale, the oversampler's filters would spread it, the host would get it back).
    for (int ch = 0; ch < k; ++ch)
        VectorOps::silenceNonFinite (channels[ch], numSamples);

    float* chunk[2] = {};
    // A key port the host left unconnected arrives as a null channel: no key at all.
    const int kk = key != nullptr && key[0] != nullptr && (keyChannels < 2 || key[1] != nullptr) ? juce::jmin (keyChannels, 2) : 0;
    const float* keyChunk[2] = {};

    for (int start = 0; start < numSamples; start += maximumBlockSize)
    {
        const int n = juce::jmin (maximumBlockSize, numSamples - start);
        for (int ch = 0; ch < k; ++ch)
            chunk[ch] = channels[ch] + start;
        for (int ch = 0; ch < kk; ++ch)
            keyChunk[ch] = key[ch] + start;

        processChunk (chunk, k, n, keyChunk, kk);
    }
}

void DynamicsEngine::processChunk (float* const* channels, int k, int n, const float* const* key, int kk) noexcept
{
    keyMissing = settings.choice (EngineSetting::keySource) == 1 && kk == 0;
    feed.keyMissing.store (keyMissing, std::memory_order_relaxed);
    const Routing wanted = wantedRouting (k, kk);
    if (wanted != routing && (switchGain <= 0.0f || startingFresh)) // nothing to fade from at a fresh start
        takeUpRouting (wanted);
    const bool switching = wanted != routing;

    // 1. Snapshot of the scalar settings for the whole block; gains glide towards theirs.
    inputGain = settings[EngineSetting::inputGain];
    makeupGain = settings[EngineSetting::makeupGain];
    if (const int shape = clipShapeFor (settings.choice (EngineSetting::clipMode)); shape != clipShape)
    {
        clipPrevious = clipShape;
        clipShape = shape;
        clipFadeRemaining = clipFadeSamples;
    }
    autoGainOn = settings.isOn (EngineSetting::autoGain);
    autoGain.setActive (autoGainOn);
    mixStage.setMixTarget (settings[EngineSetting::mix]);
    const bool bypassWanted = settings.bypassed.load (std::memory_order_relaxed);
    // Leaving a bypass with the oversampler on: its filters start from rest, so the processed
    // path runs unheard until they have filled, and only then does the crossfade begin.
    if (! bypassWanted && wetPathIdle && ! startingFresh && oversamplers.active() > 0 && primingRemaining == 0)
        primingRemaining = 2 * juce::jmax (1, oversamplers.latencyFor (oversamplers.active()));
    // The first block after a start or a stop of the transport takes the bypass state as it is:
    // there is nothing before it to fade from.
    mixStage.setBypassed (bypassWanted || primingRemaining > 0, startingFresh);
    startingFresh = false;
    updateGainGlides (n);

    if (mixStage.isFullyBypassed() && primingRemaining == 0)
    {
        // Nothing of the routing is heard while bypassed: it switches at once.
        if (switching)
            takeUpRouting (wanted);
        switchGain = 1.0f;
        switchHold = 0;
        processBypassed (channels, k, n, key, kk);
        return;
    }
    primingRemaining = juce::jmax (0, primingRemaining - n);
    if (wetPathIdle)
    {
        // Leaving bypass: the oversampler must not replay what it held from before.
        oversamplers.reset();
        oversamplers.fillControlDelays (lastStageGain);
        wetPathIdle = false;
    }

    // 2.-7. Side-chain, level, static gains and ballistics: the gain envelope. The side-chain
    // runs ahead of the audio by the lookahead delay.
    buildSidechain (channels, k, key, kk, n);
    computeGainEnvelope (n);

    // 8.-10. Lookahead, dry copy (before the input gain), input gain.
    lookaheadDelay.process (channels, k, n);
    // Fully wet, the dry copy goes unread; it is kept all the same while the dry path has a delay
    // of its own (oversampling), whose line must hold the recent dry signal when the mix moves.
    if (mixStage.readsDry() || dryDelay.getDelay() > 0 || routing.monitor == 2)
    {
        mixStage.storeDry (channels, k, n);
        dryDelay.process (mixStage.dryChannels(), k, n);
    }
    // Auto gain compares the output with the signal as it enters the plug-in, before INPUT: a
    // bypass comparison is only fair against that.
    // Not while a monitor plays: the output is then not the one auto gain is to match.
    const bool autoGainMeasures = autoGainOn && autoGain.measuring() && routing.monitor == 0;
    if (autoGainMeasures)
        autoGain.measureInput (channels, k, n);

    if (inputGliding)
        for (int ch = 0; ch < k; ++ch)
            VectorOps::multiply (channels[ch], inputGains.getReadPointer (0), n);
    else if (! juce::exactlyEqual (inputGain, 1.0f))
        for (int ch = 0; ch < k; ++ch)
            VectorOps::multiply (channels[ch], inputGain, n);

    // 11.-12. Input levels; a copy for the level history.
    publishLevels (channels, k, n, feed.inputPeak, feed.inputRms, waveformInput.getArrayOfWritePointers());

    // 14.-15. Gain stage (envelope, makeup and auto gain), at the base rate or oversampled.
    applyGainStage (channels, k, n);

    // 16. Auto gain measures before and after the dynamics; its amount applies from the next block.
    if (autoGainMeasures)
    {
        autoGain.measure (channels, k, n, autoGainGliding ? autoGainFactors.getReadPointer (0) : nullptr, autoGainGlide.getCurrentValue());
    }
    if (autoGainOn)
    {
        feed.autoGainAmount.store (autoGain.correction(), std::memory_order_relaxed);
        feed.autoGainSettled.store (! autoGain.measuring(), std::memory_order_relaxed);
    }

    // 17. Mix with the dry copy (and the bypass crossfade, while one runs).
    mixStage.mixInto (channels, k, n);
    if (routing.monitor == 2)
        playDelta (channels, k, n);

    // 18.-20. Readouts, output levels and the level history.
    float* gather[2] = {};
    const bool gathered = gatherLoudness (k, n, gather);
    publishLevels (channels, k, n, feed.outputPeak, feed.outputRms, gathered ? gather : nullptr);
    publishLoudness (channels, k, n, gathered);
    const float* history[2] = { waveformInput.getReadPointer (0), waveformInput.getReadPointer (k > 1 ? 1 : 0) };
    const auto gains = feed.waveform.push (history, channels, k, downwardGain.getReadPointer (0), upwardGain.getReadPointer (0),
                                           smoothedLoudness, n, envelopes == 2 ? downwardGain.getReadPointer (1) : nullptr);
    MeterFeed::lowerTo (feed.gainReduction, gains.lowestDown);
    MeterFeed::raiseTo (feed.gainIncrease, gains.highestUp);

    // 21. Whatever is left of the reported latency.
    alignmentDelay.process (channels, k, n);
    if (routing.monitor == 1)
        playKey (channels, k, n);
    if (switching || switchGain < 1.0f || switchHold > 0)
        applySwitchFade (channels, k, n, switching);
    feed.markFresh();
}

// Fully bypassed: the audio takes the dry path only (lookahead, the oversampler's share of the
// latency, alignment), so it leaves exactly as late as when processed. The side-chain keeps
// running, cheaply, so that the envelope fits the music when bypass is released; the meters hold.
void DynamicsEngine::processBypassed (float* const* channels, int k, int n, const float* const* key, int kk) noexcept
{
    buildSidechain (channels, k, key, kk, n);
    computeGainEnvelope (n);
    lookaheadDelay.process (channels, k, n);
    dryDelay.process (channels, k, n);
    alignmentDelay.process (channels, k, n);
    wetPathIdle = true;
}

void DynamicsEngine::publishLevels (const float* const* channels, int k, int n,
                                    std::atomic<float>* peak, std::atomic<float>* rms, float* const* copies) noexcept
{
    const float* x[2] = { channels[0], channels[juce::jmin (1, k - 1)] }; // mono repeats its one channel
    float* copy[2] = { copies != nullptr ? copies[0] : nullptr, copies != nullptr && k > 1 ? copies[1] : nullptr };
    float highest[2];
    double sum[2];
    VectorOps::levels (x, copy, n, highest, sum);
    // In single precision, each sum read on its own: a double division and root per channel made a
    // chain of dependent steps longer than a small block's measuring, and reading both sums as one
    // vector made the load wait for the two stores that wrote them.
    const float inverse = 1.0f / static_cast<float> (n);
    for (int ch = 0; ch < 2; ++ch)
    {
        MeterFeed::raiseTo (peak[ch], highest[ch]);
        rms[ch].store (std::sqrt (static_cast<float> (sum[ch]) * inverse), std::memory_order_relaxed);
    }
}

// Blocks much shorter than the gathering buffer are metered together, once it is about to fill:
// what the meter costs a call (the filters' start, the window's sums, the readout) then counts
// once per run instead of once per block. The readout lags by less than the buffer (5 ms at
// 48 kHz) under its one-second smoothing; blocks of half the buffer or more are metered as they come.
// Says whether this block is to be gathered, and where its copy goes (the output levels' pass
// makes it).
bool DynamicsEngine::gatherLoudness (int k, int n, float** copies) noexcept
{
    const int capacity = loudnessGather.getNumSamples();
    if (loudnessGathered > 0 && (loudnessGathered + n > capacity || k != loudnessGatheredChannels))
        meterGathered();
    if (loudnessGathered == 0 && 2 * n > capacity)
        return false;
    for (int ch = 0; ch < k; ++ch)
        copies[ch] = loudnessGather.getWritePointer (ch, loudnessGathered);
    return true;
}

void DynamicsEngine::publishLoudness (const float* const* channels, int k, int n, bool gathered) noexcept
{
    if (! gathered)
    {
        meterLoudness (channels, k, n);
        return;
    }
    loudnessGathered += n;
    loudnessGatheredChannels = k;
    if (loudnessGathered + n > loudnessGather.getNumSamples()) // the next block of this length would not fit
        meterGathered();
}

void DynamicsEngine::meterGathered() noexcept
{
    meterLoudness (loudnessGather.getArrayOfReadPointers(), loudnessGatheredChannels, loudnessGathered);
    loudnessGathered = 0;
}

void DynamicsEngine::meterLoudness (const float* const* channels, int k, int n) noexcept
{
    // Sum over the channels of the run's mean of the squared meter output.
    const double meanSquare = outputMeter.processMeanSquare (channels, k, n);

    // A readout to a hundredth of a dB: the fast logarithm (a few float roundings) is plenty.
    const float level = 0.5f * FastMath::gainToDecibels (static_cast<float> (juce::jmax (meanSquare, 1.0e-12))) - 0.691f;
    if (n != loudnessBlock)
    {
        loudnessBlock = n;
        loudnessCoefficient = static_cast<float> (1.0 - std::exp (-n / (loudnessReadoutSeconds * sampleRate)));
    }
    smoothedLoudness = smoothedLoudness < -70.0f ? level : smoothedLoudness + (level - smoothedLoudness) * loudnessCoefficient;
    feed.loudness.store (smoothedLoudness, std::memory_order_relaxed);
}
