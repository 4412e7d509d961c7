#include "DynamicsEngine.h"

#include <cmath>

DynamicsEngine::DynamicsEngine (float upwardThreshold, float upwardRatio, float upwardKnee,
                                float downwardThreshold, float downwardRatio, float downwardKnee,
                                float attackMs, float releaseMs) noexcept
{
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

    lookaheadDelay.prepare (sampleRate, LookaheadDelay::capacityFor (sampleRate));
    // The alignment line also carries the oversampling share of the latency.
    alignmentDelay.prepare (sampleRate, latencyFor (20.0f, 1, sampleRate));

    mixStage.prepare (maximumBlockSize);
    sidechain.setSize (1, maximumBlockSize, false, false, false);
    sidechain.clear();

    settings.take();
    applyPendingSettings (~0u);
}

void DynamicsEngine::release()
{
    mixStage.release();
    sidechain.setSize (0, 0);
    maximumBlockSize = 0;
}

void DynamicsEngine::applyPendingSettings (std::uint32_t changes) noexcept
{
    if ((changes & (PendingSettings::lookaheadChanged | PendingSettings::oversamplingChanged)) != 0)
    {
        lookaheadMs = settings.lookaheadMs.load();
        oversamplingIndex = settings.oversampling.load();
        applyDelays();
    }

    if ((changes & PendingSettings::autoGainReset) != 0)
        autoGainAmountDb = 0.0f;
}

void DynamicsEngine::applyDelays() noexcept
{
    const int lookaheadSamples = juce::jmin (lookaheadDelay.getCapacity(), lookaheadSamplesFor (lookaheadMs, sampleRate));
    lookaheadDelay.setDelay (lookaheadSamples);

    // Whatever the lookahead line does not delay, the alignment line does, so that the output
    // lags the input by exactly the reported latency.
    const int total = latencyFor (lookaheadMs, oversamplingIndex, sampleRate);
    alignmentDelay.setDelay (total - lookaheadSamples);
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
    // 1. Snapshot of the scalar settings for the whole block.
    inputGain = settings.inputGain.load (std::memory_order_relaxed);
    makeupGain = settings.makeupGain.load (std::memory_order_relaxed);
    clipperOn = settings.clipperOn.load (std::memory_order_relaxed);
    clipperMode = settings.clipperMode.load (std::memory_order_relaxed);
    autoGainOn = settings.autoGainOn.load (std::memory_order_relaxed);
    mixStage.setMix (settings.mix.load (std::memory_order_relaxed));

    // 2. Mono side-chain: channel mean scaled by the input gain, ahead of the delayed audio.
    float* const sc = sidechain.getWritePointer (0);
    juce::FloatVectorOperations::copyWithMultiply (sc, channels[0], inputGain / static_cast<float> (k), n);
    for (int ch = 1; ch < k; ++ch)
        juce::FloatVectorOperations::addWithMultiply (sc, channels[ch], inputGain / static_cast<float> (k), n);

    // 3.-7. Level detection, gain computers and ballistics turn the side-chain into the envelope.
    computeGainEnvelope (n);

    // 8.-10. Lookahead, dry copy (before the input gain), input gain.
    lookaheadDelay.process (channels, k, n);
    mixStage.storeDry (channels, k, n);
    if (! juce::exactlyEqual (inputGain, 1.0f))
        for (int ch = 0; ch < k; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch], inputGain, n);

    // 14. Output gain: makeup and auto gain, summed in dB.
    const float makeupDb = makeupGain > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (makeupGain)) : -100.0f;
    const float outputDb = makeupDb + autoGainAmountDb;
    const float outputGain = outputDb > -100.0f ? std::pow (10.0f, outputDb / 20.0f) : 0.0f;

    // 15. Gain stage.
    applyGainStage (channels, k, n, outputGain);

    // 17. Mix with the dry copy.
    mixStage.mixInto (channels, k, n);

    // 21. Whatever is left of the reported latency.
    alignmentDelay.process (channels, k, n);
}

void DynamicsEngine::computeGainEnvelope (int n) noexcept
{
    // The detector and gain computers are not in this build yet: the envelope stays at unity.
    juce::FloatVectorOperations::fill (sidechain.getWritePointer (0), 1.0f, n);
}

void DynamicsEngine::applyGainStage (float* const* channels, int k, int n, float outputGain) noexcept
{
    const float* envelope = sidechain.getReadPointer (0);
    for (int ch = 0; ch < k; ++ch)
    {
        juce::FloatVectorOperations::multiply (channels[ch], envelope, n);
        if (! juce::exactlyEqual (outputGain, 1.0f))
            juce::FloatVectorOperations::multiply (channels[ch], outputGain, n);
    }
}
