/*
 * Builds a cascade of half-band stages, each doubling the rate, and pads the chain at the top rate
 * so that its total delay is a whole number of base-rate samples. prepare() sizes one piece buffer
 * per rate between the base and the top, and points the top rate at either its own buffers or
 * shared ones. processUp() and processDown() walk each channel in pieces through the stages, up
 * and then back down, while only the top rate holds the whole block. The control delay lives at
 * the start of the control buffer: write after it, read from its start, then advanceControl().
 */
#include "Oversampler.h"

#include <cstring>

Oversampler::Oversampler (int numStages)
{
    int delayAtTop = 0;
    for (int i = 0; i < numStages; ++i)
    {
        const float narrow = i == 0 ? 0.5f : 1.0f;
        stages.emplace_back (0.10f * narrow, -90.0f + 10.0f * (float) i, 0.12f * narrow, -75.0f + 10.0f * (float) i);
        factor *= 2;
    }
    // Each stage's delay, counted in samples at the top rate.
    for (int i = 0; i < numStages; ++i)
    {
        // Stage i's high rate is 2^(i+1) times the base, so one of its samples spans factor >> (i
        // + 1) top-rate samples; with three stages (factor 8) these are 4, 2 and 1.
        delayAtTop += stages[(size_t) i].latencyAtHighRate() * (factor >> (i + 1));
        upDelayAtTop += stages[(size_t) i].upLatencyAtHighRate() * (factor >> (i + 1));
    }

    // Rounds the delay up to the next multiple of the factor, adding nothing if it already is one:
    // a delay of 37 at factor 8 gets 3 more, for a latency of 5 base samples.
    topDelaySamples = (factor - delayAtTop % factor) % factor;
    latency = (delayAtTop + topDelaySamples) / factor;
    if (! stages.empty())
        stages.back().setDownInputDelay (topDelaySamples);
}

void Oversampler::prepare (int maximumBlockSize, int numChannels, TopRateBuffers* shared)
{
    maximumBlock = juce::jmax (1, maximumBlockSize);
    const int channels = preparedChannels = juce::jlimit (1, 2, numChannels);
    rates.clear();
    rates.reserve (stages.size());
    int rateFactor = 1;
    // Each stage then takes at most this many samples at its own input rate, times its rate
    // factor.
    const int inner = juce::jmin (maximumBlock, piece);
    for (size_t s = 0; s < stages.size(); ++s)
    {
        stages[s].prepare (inner * rateFactor, channels);
        rateFactor *= 2;
        // Only the top rate holds a whole block; the rates between hold one piece.
        if (s + 1 < stages.size())
            rates.emplace_back (channels, inner * rateFactor);
    }
    if (shared != nullptr)
    {
        // Shared buffers are only checked here, not resized, so the caller must size them
        // beforehand.
        jassert (shared->audio.getNumChannels() >= channels && shared->audio.getNumSamples() >= topRateSamples (maximumBlock));
        jassert (shared->control.getNumSamples() >= controlSamples (maximumBlock));
        top = shared;
    }
    else
    {
        top = &own;
        own.audio.setSize (channels, topRateSamples (maximumBlock));
        own.control.setSize (controlChannels, controlSamples (maximumBlock));
    }
    reset();
}

void Oversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
    for (auto& buffer : rates)
        buffer.clear();
    top->audio.clear();
    top->control.clear();
}

void Oversampler::fillControlDelay (float value, int channel) noexcept
{
    // The first upDelayAtTop samples of each control channel are the delay line itself.
    juce::FloatVectorOperations::fill (top->control.getWritePointer (channel), value, upDelayAtTop);
}

void Oversampler::copyControlDelay (int from, int to) noexcept
{
    juce::FloatVectorOperations::copy (top->control.getWritePointer (to), top->control.getReadPointer (from), upDelayAtTop);
}

float* Oversampler::controlInput (int channel) noexcept
{
    return top->control.getWritePointer (channel) + upDelayAtTop;
}

const float* Oversampler::controlDelayed (int channel) const noexcept
{
    return top->control.getReadPointer (channel);
}

void Oversampler::advanceControl (int topSamples, int channel) noexcept
{
    float* delay = top->control.getWritePointer (channel);
    // Moves the last upDelayAtTop samples of what was just written to the front, where the next
    // block reads first; 'topSamples' must be that block's length. memmove because the two ranges
    // may overlap.
    std::memmove (delay, delay + topSamples, sizeof (float) * (size_t) upDelayAtTop);
}

// A block goes up and down in pieces of at most 'piece' base-rate samples, so that the rates
// between the base and the top hold one piece each; each stage keeps its own history, so the
// result is the same as in one go.
float* const* Oversampler::processUp (const float* const* channels, int numChannels, int n) noexcept
{
    const int k = juce::jmin (numChannels, preparedChannels);
    const size_t last = stages.size() - 1;
    for (int ch = 0; ch < k; ++ch)
    {
        for (int done = 0; done < n; done += piece)
        {
            const float* in = channels[ch] + done;
            int length = juce::jmin (piece, n - done);
            for (size_t s = 0; s <= last; ++s)
            {
                // Stages below the top write into their piece buffer from its start, while the
                // last one writes straight into the whole-block top buffer at this piece's place.
                float* out = s == last ? rate (s, ch) + done * factor : rate (s, ch);
                stages[s].up (in, out, length, ch);
                in = out;
                length *= 2;
            }
        }
        topChannels[ch] = rate (last, ch);
    }
    return topChannels;
}

void Oversampler::processDown (float* const* channels, int numChannels, int n) noexcept
{
    const int k = juce::jmin (numChannels, preparedChannels);
    const size_t last = stages.size() - 1;
    for (int ch = 0; ch < k; ++ch)
    {
        for (int done = 0; done < n; done += piece)
        {
            const int length = juce::jmin (piece, n - done);
            const float* in = rate (last, ch) + done * factor;
            for (size_t s = last + 1; s-- > 0;)
            {
                // Stage s reads at 2^(s+1) times the base rate and writes at 2^s, so its output is
                // this piece's length shifted by s.
                const int outLength = length << s;
                float* out = s == 0 ? channels[ch] + done : rate (s - 1, ch);
                stages[s].down (in, out, outLength, ch);
                in = out;
            }
        }
    }
}
