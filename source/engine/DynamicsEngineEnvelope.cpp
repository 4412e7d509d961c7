#include "DynamicsEngine.h"
#include "FlushDenormals.h"
#include "VectorClones.h"
#include "VectorOps.h"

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

// Per sample: the largest boost allowed (by the detected level and by the lookahead window's
// peak; ceilings may be peaks), and the gate's target from the level in dB (in place). Two
// divisions a sample, so built for AVX2 as well.
VANTOREL_VECTOR_CLONES
static void ceilingsAndGates (const float* levelUp, const float* peaks, float kneeTop, float target,
                              const UpwardEnvelope& envelope, float* ceilings, float* gates, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float byLevel = levelUp[i] > 0.0f ? kneeTop / levelUp[i] : 1.0e30f;
        const float byPeak = peaks[i] > 0.0f ? target / peaks[i] : 1.0e30f;
        ceilings[i] = juce::jmax (1.0f, juce::jmin (byLevel, byPeak));
        gates[i] = envelope.gateFor (gates[i]);
    }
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
    float* const gates = upwardWork.getWritePointer (gateChannel);
    float* const ceilings = peaks; // each sample's ceiling replaces its peak

    SidechainFilter::processPair (sidechainFilter, sc, upwardFilter, levelUp, n);
    {
        FlushDenormals noDenormals;
        LevelDetector::processPair (detector, sc, upwardDetector, levelUp, n);
    }
    peakWindow.process (peaks, peaks, n);

    downward.processDownward (sc, down, n);
    // The dB level matters to the gate only up to where it is fully open.
    upward.processUpward (levelUp, up, gates, n, upwardEnvelope.floorDb + UpwardEnvelope::floorWidthDb);

    // The boost never lifts the detected level above the top of the upward knee, nor any sample
    // of the lookahead window above the target.
    ceilingsAndGates (levelUp, peaks, kneeTopGain, targetGain, upwardEnvelope, ceilings, gates, n);

    upwardEnvelope.processAlongside (ballistics, down, up, gates, ceilings, n);
    VectorOps::multiply (sc, up, down, n);
}
