#include "DynamicsEngine.h"
#include "VectorClones.h"
#include "VectorOps.h"

#include <cmath>

// The gain stage: the gliding input and output gains, the envelope applied at the base rate or
// oversampled, and the clipper with its crossfade.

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
    autoGainGliding = run (autoGainGlide, std::exp (autoGain.correction() * ln10Over20), autoGainFactors);

    outputGliding = makeupGliding || autoGainGliding;
    outputGain = makeupGlide.getCurrentValue() * autoGainGlide.getCurrentValue();
    if (! outputGliding)
        return;

    float* out = outputGains.getWritePointer (0);
    if (! makeupGliding)
        juce::FloatVectorOperations::fill (out, makeupGlide.getCurrentValue(), n);
    if (autoGainGliding)
        VectorOps::multiply (out, autoGainFactors.getReadPointer (0), n);
    else
        VectorOps::multiply (out, autoGainGlide.getCurrentValue(), n);
}

// The envelopes times the output gain over the block: a gliding output gain is folded into the
// envelopes (then the factor left to apply is 1). The difference monitor leaves the output gain
// out: it plays what the dynamics alone do.
void DynamicsEngine::stageEnvelopes (int n, float& outputFactor, const float** out) noexcept
{
    const bool withoutOutputGain = routing.monitor == 2;
    outputFactor = withoutOutputGain ? 1.0f : outputGain;
    for (int e = 0; e < envelopes; ++e)
        out[e] = sidechain.getReadPointer (e);
    if (! outputGliding || withoutOutputGain)
        return;
    if (envelopes == 2)
        juce::FloatVectorOperations::copy (outputGains.getWritePointer (1), outputGains.getReadPointer (0), n);
    for (int e = 0; e < envelopes; ++e)
    {
        float* combined = outputGains.getWritePointer (e);
        VectorOps::multiply (combined, out[e], n);
        out[e] = combined;
    }
    outputFactor = 1.0f;
}

void DynamicsEngine::applyGainStage (float* const* channels, int k, int n) noexcept
{
    float outputFactor = 1.0f;
    const float* envelope[2] = {};
    stageEnvelopes (n, outputFactor, envelope);
    const int choice = oversamplers.active();
    if (choice == 0)
    {
        gainStage (channels, k, envelope, outputFactor, 0, n, nullptr);
        return;
    }

    auto* os = oversamplers.get (choice);
    if (os == nullptr)
        return;

    // Up, gain and clipper, down: a piece at a time, so that the top rate holds one piece (it
    // stays in the cache, and an instance keeps kilobytes for it, not a block at 8x).
    for (int done = 0; done < n; done += Oversampler::piece)
    {
        const int length = juce::jmin (Oversampler::piece, n - done);
        float* piece[2] = { channels[0] + done, channels[k > 1 ? 1 : 0] + done };
        float* const* up = os->processUp (piece, k, length);
        gainStage (up, k, envelope, outputFactor, done, length, os);
        os->processDown (piece, k, length);
    }

    // A non-finite sample leaves the oversampler's filters unusable until they are cleared. Only
    // whether the sum is finite matters, not its rounding, so it may be added in any order.
    double check = 0.0;
    for (int ch = 0; ch < k; ++ch)
    {
        const float* x = channels[ch];
       #pragma omp simd reduction(+ : check)
        for (int i = 0; i < n; ++i)
            check += static_cast<double> (x[i]);
    }
    if (! std::isfinite (check))
    {
        os->reset();
        for (int e = 0; e < Oversampler::controlChannels; ++e)
            os->fillControlDelay (lastStageGain[e], e);
    }
}

// In mid/side each gain meets its own of the two: encoded, scaled and decoded in one pass.
VANTOREL_VECTOR_CLONES
static void midSideGains (float* left, float* right, const float* midGain, const float* sideGain, int m) noexcept
{
    for (int i = 0; i < m; ++i)
    {
        const float mid = (left[i] + right[i]) * 0.5f * midGain[i];
        const float side = (left[i] - right[i]) * 0.5f * sideGain[i];
        left[i] = mid + side;
        right[i] = mid - side;
    }
}

void DynamicsEngine::applyGains (float* const* channels, int k, const float* const* gains, int m) noexcept
{
    if (envelopes == 1 || k < 2)
    {
        for (int ch = 0; ch < k; ++ch)
            VectorOps::multiply (channels[ch], gains[0], m);
        return;
    }
    if (routing.midSide)
    {
        midSideGains (channels[0], channels[1], gains[0], gains[1], m);
        return;
    }
    for (int ch = 0; ch < 2; ++ch)
        VectorOps::multiply (channels[ch], gains[ch], m);
}

// The envelope (times the output factor) at 'factor' times the rate: each base-rate value
// reached from the one before along a line, on the last of its own samples. The value before
// the first is the last one applied, so the gains do not depend on where blocks begin. The factor
// is known when compiled, so each base-rate sample's values fill whole vector lanes (0: any
// other factor, given at run time).
template <int fixedFactor>
VANTOREL_VECTOR_CLONES static void interpolateGains (const float* envelope, int length, float outputFactor, float before,
                                                     float* gain, int anyFactor = 0) noexcept
{
    const int factor = fixedFactor > 0 ? fixedFactor : anyFactor;
    const float inverseFactor = 1.0f / static_cast<float> (factor);
    auto fill = [&] (int i, float g0, float g1)
    {
        for (int f = 0; f < factor; ++f)
        {
            const float t = static_cast<float> (f + 1) * inverseFactor;
            gain[i * factor + f] = g0 + (g1 - g0) * t;
        }
    };
    if (length > 0)
        fill (0, before, envelope[0] * outputFactor);
    for (int i = 1; i < length; ++i)
        fill (i, envelope[i - 1] * outputFactor, envelope[i] * outputFactor);
}

// Samples [offset, offset + length) of a block of base-rate samples, in 'channels'
// at this stage's rate: the envelope linearly interpolated between base-rate values when
// oversampled.
void DynamicsEngine::gainStage (float* const* channels, int k, const float* const* envelopeRows, float outputFactor,
                                int offset, int length, Oversampler* os) noexcept
{
    const int factor = os != nullptr ? os->getFactor() : 1;
    const int m = length * factor;
    const float* gains[2] = {};
    if (factor == 1)
    {
        for (int e = 0; e < envelopes; ++e)
        {
            float* gain = stageGain.getWritePointer (e);
            VectorOps::copyWithMultiply (gain, envelopeRows[e] + offset, outputFactor, m);
            lastStageGain[e] = gain[m - 1];
            gains[e] = gain;
        }
        applyGains (channels, k, gains, m);
    }
    else
    {
        // Written where the up path's delay starts, read back delayed: the up filters delay the
        // audio, and the gain computed for it meets the samples it was computed for at every
        // factor.
        for (int e = 0; e < envelopes; ++e)
        {
            float* gain = os->controlInput (e);
            const float* env = envelopeRows[e] + offset;
            switch (factor)
            {
                case 2: interpolateGains<2> (env, length, outputFactor, lastStageGain[e], gain); break;
                case 4: interpolateGains<4> (env, length, outputFactor, lastStageGain[e], gain); break;
                case 8: interpolateGains<8> (env, length, outputFactor, lastStageGain[e], gain); break;
                default: interpolateGains<0> (env, length, outputFactor, lastStageGain[e], gain, factor); break;
            }
            lastStageGain[e] = env[length - 1] * outputFactor; // as the next piece computes it, to the bit
            gains[e] = os->controlDelayed (e);
        }
        applyGains (channels, k, gains, m);
        for (int e = 0; e < envelopes; ++e)
            os->advanceControl (m, e);
    }
    if (envelopes == 1)
        lastStageGain[1] = lastStageGain[0];

    if (routing.monitor != 2) // the difference monitor plays the dynamics alone
        clip (channels, k, m, factor);
}

void DynamicsEngine::clip (float* const* channels, int k, int m, int factor) noexcept
{
    auto apply = [] (int shape, float* const* x, int numChannels, int length)
    {
        if (shape < 0)
            return;
        Clipper::process (shape, x, numChannels, length);
    };

    if (clipFadeRemaining <= 0)
    {
        apply (clipShape, channels, k, m);
        return;
    }

    // Both clippers on the same samples, blended from the old to the new, a part at a time (the
    // clippers keep no state): the fade lasts milliseconds, and its copy needs no buffer of an
    // instance's own.
    const float step = 1.0f / static_cast<float> (clipFadeSamples * factor);
    const int remaining = clipFadeRemaining * factor;
    constexpr int part = 256;
    float copies[2][part];
    for (int start = 0; start < m; start += part)
    {
        const int length = juce::jmin (part, m - start);
        float* here[2] = { channels[0] + start, channels[k > 1 ? 1 : 0] + start };
        float* scratch[2] = { copies[0], copies[1] };
        for (int ch = 0; ch < k; ++ch)
            juce::FloatVectorOperations::copy (scratch[ch], here[ch], length);
        apply (clipPrevious, here, k, length);
        apply (clipShape, scratch, k, length);
        for (int ch = 0; ch < k; ++ch)
            for (int i = 0; i < length; ++i)
            {
                const int left = remaining - (start + i);
                here[ch][i] = left > 0 ? here[ch][i] + (scratch[ch][i] - here[ch][i]) * (1.0f - static_cast<float> (left) * step)
                                       : scratch[ch][i];
            }
    }
    clipFadeRemaining = juce::jmax (0, clipFadeRemaining - m / factor);
}
