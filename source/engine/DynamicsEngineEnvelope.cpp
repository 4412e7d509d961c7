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

void DynamicsEngine::buildSidechain (float* const* channels, int k, int n) noexcept
{
    float* const sc = sidechain.getWritePointer (0);
    float* const peaks = upwardWork.getWritePointer (peakChannel);
    const float gain = inputGliding ? 1.0f : inputGain;
    const float scale = gain / static_cast<float> (k);
    if (k == 2 && ! inputGliding)
    {
        stereoSidechain (channels[0], channels[1], scale, gain, sc, peaks, n);
        return;
    }
    VectorOps::copyWithMultiply (sc, channels[0], scale, n);
    for (int ch = 1; ch < k; ++ch)
        VectorOps::addWithMultiply (sc, channels[ch], scale, n);

    // The loudest channel's magnitude, for the boost ceiling: a hit panned to one side must not be
    // lifted because the mean of the two is quieter.
    loudestMagnitudes (channels, k, peaks, n);
    VectorOps::multiply (peaks, gain, n);

    if (inputGliding)
    {
        VectorOps::multiply (sc, inputGains.getReadPointer (0), n);
        VectorOps::multiply (peaks, inputGains.getReadPointer (0), n);
    }

    sanitise (sc, peaks, n);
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

// Two decisions on one side-chain. The downward one hears it through LF Bias; the upward one
// without (bass hidden from the detector must not read as quiet and be lifted). Each direction has
// its own envelope with the shared attack, release and hold; the upward one is also held under a
// ceiling and gated by the floor.
void DynamicsEngine::computeGainEnvelope (int n) noexcept
{
    float* const sc = sidechain.getWritePointer (0);
    float* const up = upwardGain.getWritePointer (0);
    float* const down = downwardGain.getWritePointer (0);
    float* const levelUp = upwardWork.getWritePointer (levelChannel);
    float* const peaks = upwardWork.getWritePointer (peakChannel);
    float* const floorLevels = upwardWork.getWritePointer (floorChannel);
    float* const ceilings = peaks; // each sample's ceiling replaces its peak

    SidechainFilter::processPair (sidechainFilter, sc, upwardFilter, levelUp, n);
    floorLevel.process (levelUp, floorLevels, n);
    {
        FlushDenormals noDenormals;
        LevelDetector::processPair (detector, sc, upwardDetector, levelUp, n);
    }
    peakWindow.process (peaks, peaks, n);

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

    upwardEnvelope.processAlongside (ballistics, down, up, floorLevels, ceilings, n); // the floor's caps by now
    VectorOps::multiply (sc, up, down, n);
}

// Samples [offset, offset + n) of the block: both curves' static gains, and the boost's
// ceilings and the floor's caps, with the knee's top and the floor moving from where they stand to the
// levels given (as gains) over the n samples.
void DynamicsEngine::applyCurvesAndCeilings (int offset, int n, float kneeTopAfter, float floorAfter) noexcept
{
    const float* const sc = sidechain.getReadPointer (0, offset);
    float* const up = upwardGain.getWritePointer (0, offset);
    float* const down = downwardGain.getWritePointer (0, offset);
    const float* const levelUp = upwardWork.getReadPointer (levelChannel, offset);
    float* const ceilings = upwardWork.getWritePointer (peakChannel, offset); // each sample's ceiling replaces its peak
    float* const unused = upwardWork.getWritePointer (levelsDbChannel, offset);
    float* const floorLevels = upwardWork.getWritePointer (floorChannel, offset); // then the floor's caps in their place

    downward.processDownward (sc, down, n);
    upward.processUpward (levelUp, up, unused, n, GainComputer::silenceDb); // the dB levels go unused

    // The boost never lifts the detected level, nor any sample of the lookahead window, above the
    // top of the upward knee, nor is it applied by more than the level lies above the floor. A detector that
    // averages (RMS, LOUD) reads a hit late and low; the window's peaks do not, so a hit louder
    // than the knee's top is not lifted at all, in any mode.
    const float step = 1.0f / static_cast<float> (n);
    const float aboveFloor = 1.0f / floorGain;
    const float kneeTopStep = (kneeTopAfter - kneeTopGain) * step, aboveFloorStep = (1.0f / floorAfter - aboveFloor) * step;
    if (juce::exactlyEqual (kneeTopStep, 0.0f) && juce::exactlyEqual (aboveFloorStep, 0.0f))
        ceilingsAndCaps (levelUp, ceilings, floorLevels, kneeTopGain, aboveFloor, n);
    else
        ceilingsAndCapsGliding (levelUp, ceilings, floorLevels, kneeTopGain, kneeTopStep, aboveFloor, aboveFloorStep, n);
}
