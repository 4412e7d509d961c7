#include "DynamicsEngine.h"

// Which side-chain the detector hears, whether the gains work on mid and side, and what is heard:
// the output, the key as the detector hears it, or the difference the processing makes. A change
// of any of them dips the output through silence.

DynamicsEngine::Routing DynamicsEngine::wantedRouting (int k, int kk) const noexcept
{
    Routing r;
    r.external = settings.choice (EngineSetting::keySource) == 1 && kk > 0;
    r.midSide = settings.choice (EngineSetting::stereoMode) == 1 && k == 2;
    r.monitor = juce::jlimit (0, 2, settings.choice (EngineSetting::monitor));
    return r;
}

// At the bottom of the dip (or with nothing to hear). The detectors go on from the levels they
// had: started from silence they would read the new side-chain as quiet for a moment, and the
// upward stage would lift and drop the audio just as it fades back in. The second gain channel
// takes up the first's envelope, as the channels' roles (left and right, mid and side) change.
// The key monitor's line starts from silence, not from what it held when last heard.
void DynamicsEngine::takeUpRouting (const Routing& r) noexcept
{
    if (r.external != routing.external || r.midSide != routing.midSide)
    {
        for (int e = 1; e < 2; ++e)
        {
            ballistics[e] = ballistics[0];
            upwardEnvelope[e] = upwardEnvelope[0];
        }
    }
    if (r.monitor == 1 && routing.monitor != 1)
        keyDelay.reset();
    // The key monitor's line still holds the old side-chain: the output stays silent until what
    // it plays was heard after the switch (a filter starting from rest steps at its first sample).
    if (r.monitor == 1 && ! startingFresh)
        switchHold = keyDelay.getDelay();
    routing = r;
}

// The side-chain as the detector hears it, delayed to meet the output where its audio would.
void DynamicsEngine::playKey (float* const* channels, int k, int n) noexcept
{
    float* heard[2] = { keyHeard.getWritePointer (0), keyHeard.getWritePointer (1) };
    keyDelay.process (heard, 2, n);
    if (routing.midSide && pathsInUse > 1)
        for (int i = 0; i < n; ++i)
        {
            const float mid = heard[0][i], side = heard[1][i];
            heard[0][i] = mid + side;
            heard[1][i] = mid - side;
        }
    for (int ch = 0; ch < k; ++ch)
        juce::FloatVectorOperations::copy (channels[ch], heard[k == 1 ? 0 : ch], n);
}

// What the processing removes (or adds): the aligned input minus the output before makeup and
// auto gain, so that the two together give the input back.
void DynamicsEngine::playDelta (float* const* channels, int k, int n) noexcept
{
    float* const* dry = mixStage.dryChannels();
    for (int ch = 0; ch < k; ++ch)
        juce::FloatVectorOperations::subtract (channels[ch], dry[ch], channels[ch], n);
}

// The output fades out towards a routing change (which is taken up at the start of the block
// after it reached silence) and back in after it.
void DynamicsEngine::applySwitchFade (float* const* channels, int k, int n, bool down) noexcept
{
    float g = switchGain;
    for (int i = 0; i < n; ++i)
    {
        if (down)
            g = juce::jmax (0.0f, g - switchStep);
        else if (switchHold > 0)
            --switchHold;
        else
            g = juce::jmin (1.0f, g + switchStep);
        for (int ch = 0; ch < k; ++ch)
            channels[ch][i] *= g;
    }
    switchGain = g;
}
