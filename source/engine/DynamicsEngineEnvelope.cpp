#include "DynamicsEngine.h"
#include "FlushDenormals.h"
#include "VectorClones.h"
#include "VectorOps.h"

#include <algorithm>

// The side-chain and the gain envelope: steps 2 to 7 of a block.

VANTOREL_VECTOR_CLONES
static void loudestMagnitudes (const float* const* channels, int k, float* peaks, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        peaks[i] = std::abs (channels[0][i]);
    for (int ch = 1; ch < k; ++ch)
        for (int i = 0; i < n; ++i)
            peaks[i] = juce::jmax (peaks[i], std::abs (channels[ch][i]));
}

// A NaN or infinite input sample must not poison the filters, the detector's running sum or the
// envelope: it is taken as silence. Absurd finite levels are capped at +80 dBFS so that their
// squares stay finite.
constexpr float sidechainCap = 1.0e4f;
inline float safeSidechain (float x) noexcept
{
    return juce::exactlyEqual (x - x, 0.0f) ? juce::jlimit (-sidechainCap, sidechainCap, x) : 0.0f; // x - x: NaN unless finite
}
inline float safePeak (float x) noexcept
{
    return juce::exactlyEqual (x - x, 0.0f) ? juce::jmin (sidechainCap, x) : 0.0f;
}

VANTOREL_VECTOR_CLONES
static void sanitise (float* sc, float* peaks, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        sc[i] = safeSidechain (sc[i]);
        peaks[i] = safePeak (peaks[i]);
    }
}

// The stereo side-chain without a gliding input gain, in one pass: the same operations on each
// sample, in the same order, as the passes of the general case below.
VANTOREL_VECTOR_CLONES
static void stereoSidechain (const float* left, const float* right, float scale, float gain, float* sc, float* peaks, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        sc[i] = safeSidechain (left[i] * scale + right[i] * scale);
        peaks[i] = safePeak (juce::jmax (std::abs (left[i]), std::abs (right[i])) * gain);
    }
}

// Each channel its own side-chain, and the peaks, in one pass (the input's own side-chain, its
// gain not gliding).
VANTOREL_VECTOR_CLONES
static void channelSidechains (const float* left, const float* right, float gain, float* sc0, float* sc1, float* peaks, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        sc0[i] = safeSidechain (left[i] * gain);
        sc1[i] = safeSidechain (right[i] * gain);
        peaks[i] = safePeak (juce::jmax (std::abs (left[i]), std::abs (right[i])) * gain);
    }
}

VANTOREL_VECTOR_CLONES
static void midAndSide (const float* left, const float* right, float gain, float* mid, float* side, int n) noexcept
{
    const float half = 0.5f * gain;
    for (int i = 0; i < n; ++i)
    {
        mid[i] = safeSidechain ((left[i] + right[i]) * half);
        side[i] = safeSidechain ((left[i] - right[i]) * half);
    }
}

void DynamicsEngine::planDetection (int sourceChannels) noexcept
{
    const float link = settings[EngineSetting::link];
    const int linkedBy = settings.choice (EngineSetting::linkedDetection);
    const bool linked = link >= 1.0f;
    sumPath = linkedBy == 2;
    if (sourceChannels < 2)
        pathsInUse = 1, sumPath = false;
    else if (sumPath)
        pathsInUse = linked ? 1 : 3; // fully linked, the mean signal is all there is to hear
    else
        pathsInUse = 2;

    // Split envelopes join again only once they have met (computeGainEnvelope), so that neither
    // channel's gain jumps when the link reaches 100 %.
    const int wanted = (pathsInUse > 1 && ! linked) ? 2 : 1;
    if (wanted == 2 && envelopes == 1)
    {
        ballistics[1] = ballistics[0];
        upwardEnvelope[1] = upwardEnvelope[0];
        lastStageGain[1] = lastStageGain[0];
        if (auto* os = oversamplers.get (oversamplers.active()))
            os->copyControlDelay (0, 1);
    }
    envelopes = juce::jmax (wanted, envelopes);
    if (pathsInUse == 1 && envelopes == 2)
        pathsInUse = 2, sumPath = false; // a mono source while envelopes still join: both hear it

    // A path that starts hearing starts from silence, not from what it heard long ago.
    for (int p = pathsBefore; p < pathsInUse; ++p)
        paths[p].reset();
    if (sumPath && pathsInUse == 3 && pathsBefore < 3)
        paths[2].reset();
    pathsBefore = pathsInUse;
}

void DynamicsEngine::buildSidechain (const float* const* channels, int k, const float* const* key, int kk, int n) noexcept
{
    const bool external = routing.external && kk > 0;
    const float* const* source = external ? key : channels;
    const int s = external ? juce::jmin (kk, 2) : k;
    planDetection (s);

    float* const peaks = upwardWork.getWritePointer (peakChannel);
    const float gain = external ? settings[EngineSetting::keyGain] : (inputGliding ? 1.0f : inputGain);
    const bool gliding = inputGliding && ! external;
    const float audioGain = inputGliding ? 1.0f : inputGain;
    float* sc[maximumPaths] = { sidechain.getWritePointer (0), sidechain.getWritePointer (1), sidechain.getWritePointer (2) };
    const float* a = source[0];
    const float* b = source[s > 1 ? 1 : 0];

    if (pathsInUse == 1 && s == 2 && ! external && ! gliding)
    {
        stereoSidechain (channels[0], channels[1], gain * 0.5f, gain, sc[0], peaks, n);
        return;
    }
    if (pathsInUse == 2 && s == 2 && ! external && ! gliding && ! routing.midSide)
    {
        channelSidechains (channels[0], channels[1], gain, sc[0], sc[1], peaks, n);
        return;
    }

    if (pathsInUse == 1)
    {
        const float scale = gain / static_cast<float> (s);
        VectorOps::copyWithMultiply (sc[0], a, scale, n);
        if (s > 1)
            VectorOps::addWithMultiply (sc[0], b, scale, n);
    }
    else if (routing.midSide && s == 2)
        midAndSide (a, b, gain, sc[0], sc[1], n);
    else
    {
        VectorOps::copyWithMultiply (sc[0], a, gain, n);
        VectorOps::copyWithMultiply (sc[1], b, gain, n);
    }
    if (pathsInUse == 3)
    {
        VectorOps::copyWithMultiply (sc[2], a, 0.5f * gain, n);
        VectorOps::addWithMultiply (sc[2], b, 0.5f * gain, n);
    }

    // The loudest channel's magnitude, for the boost ceiling: a hit panned to one side must not be
    // lifted because the mean of the two is quieter. It protects the audio, whatever the key.
    loudestMagnitudes (channels, k, peaks, n);
    VectorOps::multiply (peaks, audioGain, n);
    if (inputGliding)
        VectorOps::multiply (peaks, inputGains.getReadPointer (0), n);
    if (gliding)
        for (int p = 0; p < pathsInUse; ++p)
            VectorOps::multiply (sc[p], inputGains.getReadPointer (0), n);

    for (int p = 0; p < pathsInUse; ++p)
        sanitise (sc[p], peaks, n);
}

// The linked level from the paths' levels: their loudest, their mean, or the level of their mean
// signal (path 2). Fully linked it replaces path 0's; otherwise each channel's level moves towards
// it by the link amount.
VANTOREL_VECTOR_CLONES
static void linkRows (float* x0, float* x1, const float* sum, int mode, float link, bool split, int n) noexcept
{
    const float own = 1.0f - link;
    for (int i = 0; i < n; ++i)
    {
        const float linked = sum != nullptr ? sum[i] : (mode == 0 ? juce::jmax (x0[i], x1[i]) : 0.5f * (x0[i] + x1[i]));
        if (split)
        {
            x0[i] = linked + (x0[i] - linked) * own;
            x1[i] = linked + (x1[i] - linked) * own;
        }
        else
            x0[i] = linked;
    }
}

void DynamicsEngine::linkLevels (int n) noexcept
{
    if (pathsInUse < 2)
        return;
    const int mode = settings.choice (EngineSetting::linkedDetection);
    const float link = juce::jlimit (0.0f, 1.0f, settings[EngineSetting::link]);
    const bool split = envelopes == 2;
    const bool bySum = sumPath && pathsInUse == 3;
    for (int row : { 0, 1 })
    {
        // Row 0: the downward levels; 1: the upward ones; then the floor's.
        juce::AudioBuffer<float>& rows = row == 0 ? sidechain : upwardWork;
        const int first = row == 0 ? 0 : levelChannel;
        linkRows (rows.getWritePointer (first), rows.getWritePointer (first + 1),
                  bySum ? rows.getReadPointer (first + 2) : nullptr, mode, link, split, n);
    }
    linkRows (upwardWork.getWritePointer (floorChannel), upwardWork.getWritePointer (floorChannel + 1),
              bySum ? upwardWork.getReadPointer (floorChannel + 2) : nullptr, mode, link, split, n);
}

// Per sample, in place: each peak of the lookahead window becomes the largest boost allowed (by
// the detected level and by that peak), each floor level the largest boost applied (at most 1 dB
// per dB above the floor; exactly 1 at or below it, which shuts the gate). While the curves glide,
// the knee's top and the floor move along a line from sample to sample, so that no ceiling steps
// (ceilingsAndCapsGliding); otherwise they stand still. The three rows are distinct, which lets
// the loop run on whole vectors; two divisions a sample, so built for AVX2 as well.
template <bool gliding>
static inline void ceilingsAndCapsOver (const float* __restrict levelUp, float* __restrict peaksToCeilings,
                                        float* __restrict floorLevelsToCaps, float kneeTop, float kneeTopStep,
                                         float aboveFloor, float aboveFloorStep, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float top = gliding ? kneeTop + kneeTopStep * static_cast<float> (i) : kneeTop;
        const float byLevel = levelUp[i] > 0.0f ? top / levelUp[i] : 1.0e30f;
        const float byPeak = peaksToCeilings[i] > 0.0f ? top / peaksToCeilings[i] : 1.0e30f;
        peaksToCeilings[i] = juce::jmax (1.0f, juce::jmin (byLevel, byPeak));
        const float overFloor = floorLevelsToCaps[i] * (gliding ? aboveFloor + aboveFloorStep * static_cast<float> (i) : aboveFloor);
        floorLevelsToCaps[i] = juce::jmax (1.0f, overFloor);
    }
}

VANTOREL_VECTOR_CLONES
static void ceilingsAndCaps (const float* levelUp, float* peaksToCeilings, float* floorLevelsToCaps, float kneeTop, float aboveFloor,
                             int n) noexcept
{
    ceilingsAndCapsOver<false> (levelUp, peaksToCeilings, floorLevelsToCaps, kneeTop, 0.0f, aboveFloor, 0.0f, n);
}

static void ceilingsAndCapsGliding (const float* levelUp, float* peaksToCeilings, float* floorLevelsToCaps, float kneeTop,
                                    float kneeTopStep, float aboveFloor, float aboveFloorStep, int n) noexcept
{
    ceilingsAndCapsOver<true> (levelUp, peaksToCeilings, floorLevelsToCaps, kneeTop, kneeTopStep, aboveFloor, aboveFloorStep, n);
}

// Two decisions on each side-chain. The downward one hears it through LF Bias; the upward one
// without (bass hidden from the detector must not read as quiet and be lifted). Each direction has
// its own envelope with the shared attack, release and hold; the upward one is also held under a
// ceiling and gated by the floor.
void DynamicsEngine::computeGainEnvelope (int n) noexcept
{
    const bool hearKey = routing.monitor == 1;
    float* signals[maximumPaths], * upLevels[maximumPaths], * floors[maximumPaths], * heard[maximumPaths] {};
    for (int p = 0; p < pathsInUse; ++p)
    {
        signals[p] = sidechain.getWritePointer (p);
        upLevels[p] = upwardWork.getWritePointer (levelChannel + p);
        floors[p] = upwardWork.getWritePointer (floorChannel + p);
        heard[p] = hearKey && p < 2 ? keyHeard.getWritePointer (p) : nullptr;
    }
    if (pathsInUse == 1)
        paths[0].process (signals[0], upLevels[0], floors[0], heard[0], n);
    else
        DetectionPath::processTwo (paths[0], paths[1], signals, upLevels, floors, heard, n);
    if (pathsInUse == 3)
        paths[2].process (signals[2], upLevels[2], floors[2], heard[2], n);
    if (hearKey && pathsInUse == 1)
        juce::FloatVectorOperations::copy (keyHeard.getWritePointer (1), keyHeard.getReadPointer (0), n);
    linkLevels (n);

    float* const peaks = upwardWork.getWritePointer (peakChannel);
    peakWindow.process (peaks, peaks, n);
    if (envelopes == 2)
        juce::FloatVectorOperations::copy (upwardWork.getWritePointer (ceilingChannel1), peaks, n);

    if (curveGlideRemaining <= 0)
        applyCurvesAndCeilings (0, n, kneeTopGain, floorGain);
    else
        for (int done = 0; done < n; done += curvePieceSamples)
        {
            // The curves as they stand at the piece's start; the ceilings' levels move on to
            // where they stand at its end.
            const int length = juce::jmin (curvePieceSamples, n - done);
            setCurves (curveNow());
            curveGlideRemaining = juce::jmax (0, curveGlideRemaining - length);
            const auto next = curveNow();
            applyCurvesAndCeilings (done, length, juce::Decibels::decibelsToGain (next.lowerThreshold + next.upKnee * 0.5f, -1000.0f),
                                    juce::Decibels::decibelsToGain (next.floorDb, -1000.0f));
            if (curveGlideRemaining == 0)
            {
                // The glide is over: the rest of the block in one go, at the settings' own values.
                setCurves (curveTo);
                if (done + length < n)
                    applyCurvesAndCeilings (done + length, n - done - length, kneeTopGain, floorGain);
                break;
            }
        }

    feed.detectorLevel.store (sidechain.getSample (0, n - 1), std::memory_order_relaxed);
    for (int e = 0; e < envelopes; ++e)
    {
        float* const up = upwardGain.getWritePointer (e);
        float* const down = downwardGain.getWritePointer (e);
        const float* const ceilings = upwardWork.getReadPointer (e == 0 ? peakChannel : ceilingChannel1);
        upwardEnvelope[e].processAlongside (ballistics[e], down, up, upwardWork.getReadPointer (floorChannel + e), ceilings, n);
        VectorOps::multiply (sidechain.getWritePointer (e), up, down, n);
    }
    feed.appliedGain.store (sidechain.getSample (0, n - 1), std::memory_order_relaxed);

    // Split envelopes that have met, now that the channels are fully linked again, join.
    if (envelopes == 2 && settings[EngineSetting::link] >= 1.0f)
    {
        const float* e0 = sidechain.getReadPointer (0);
        const float* e1 = sidechain.getReadPointer (1);
        if (std::abs (e0[n - 1] - e1[n - 1]) <= 1.0e-6f * e0[n - 1]
            && std::abs (upwardGain.getSample (0, n - 1) - upwardGain.getSample (1, n - 1)) <= 1.0e-6f)
            envelopes = 1;
    }
}

// Samples [offset, offset + n) of the block: both curves' static gains, and the boost's
// ceilings and the floor's caps, with the knee's top and the floor moving from where they stand to the
// levels given (as gains) over the n samples.
void DynamicsEngine::applyCurvesAndCeilings (int offset, int n, float kneeTopAfter, float floorAfter) noexcept
{
    const float step = 1.0f / static_cast<float> (n);
    const float aboveFloor = 1.0f / floorGain;
    const float kneeTopStep = (kneeTopAfter - kneeTopGain) * step, aboveFloorStep = (1.0f / floorAfter - aboveFloor) * step;
    float* const unused = upwardWork.getWritePointer (levelsDbChannel, offset);
    for (int e = 0; e < envelopes; ++e)
    {
        const float* const sc = sidechain.getReadPointer (e, offset);
        float* const up = upwardGain.getWritePointer (e, offset);
        float* const down = downwardGain.getWritePointer (e, offset);
        const float* const levelUp = upwardWork.getReadPointer (levelChannel + e, offset);
        // Each sample's ceiling replaces its peak; the floor's caps replace its levels.
        float* const ceilings = upwardWork.getWritePointer (e == 0 ? peakChannel : ceilingChannel1, offset);
        float* const floorLevels = upwardWork.getWritePointer (floorChannel + e, offset);

        downward.processDownward (sc, down, n);
        upward.processUpward (levelUp, up, unused, n, GainComputer::silenceDb); // the dB levels go unused

        // The boost never lifts the detected level, nor any sample of the lookahead window, above
        // the top of the upward knee, nor is it applied by more than the level lies above the floor.
        // A detector that averages (RMS, LOUD) reads a hit late and low; the window's peaks do not,
        // so a hit louder than the knee's top is not lifted at all, in any mode.
        if (juce::exactlyEqual (kneeTopStep, 0.0f) && juce::exactlyEqual (aboveFloorStep, 0.0f))
            ceilingsAndCaps (levelUp, ceilings, floorLevels, kneeTopGain, aboveFloor, n);
        else
            ceilingsAndCapsGliding (levelUp, ceilings, floorLevels, kneeTopGain, kneeTopStep, aboveFloor, aboveFloorStep, n);
    }
}
