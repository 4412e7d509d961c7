#include "WaveformHistory.h"
#include "VectorClones.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

WaveformHistory::WaveformHistory() noexcept
{
    constexpr float silence[5] = { -96.0f, -96.0f, -96.0f, 0.0f, 0.0f };
    for (auto& slot : points)
        for (int f = 0; f < 5; ++f)
            slot.field[f].store (silence[f], std::memory_order_relaxed);
}

void WaveformHistory::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    samplesPerPoint = juce::jmax (1, static_cast<int> (sampleRate / pointsPerSecond));
    samplesSoFar = 0;
    writeIndex.store (0);
    inputPeak = outputPeak = 0.0f;
    lowestDown = highestUp = 1.0f;
}

namespace
{
float toLevel (float peak) noexcept
{
    return peak > 0.0f ? juce::jlimit (-96.0f, 6.0f, 20.0f * std::log10 (peak)) : -96.0f;
}
} // namespace

namespace
{
struct ChunkExtremes
{
    float inputPeak, outputPeak, lowestDown, highestUp;
};

// A chunk's peaks in and out (two channels each; mono passes its one twice) and the curves'
// extreme gains, in one pass: at small host blocks one call instead of six matters.
VANTOREL_VECTOR_CLONES
ChunkExtremes extremesOf (const float* const* in, const float* const* out, const float* down, const float* up, int n) noexcept
{
    using Floats = float __attribute__ ((vector_size (32)));
    auto louder = [] (Floats a, Floats x) { const Floats m = x < 0.0f ? -x : x; return m > a ? m : a; };
    Floats inPeak {}, outPeak {}, lowest = Floats {} + down[0], highest = Floats {} + up[0];
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        Floats v[6];
        const float* from[6] = { in[0], in[1], out[0], out[1], down, up };
        for (int r = 0; r < 6; ++r)
            std::memcpy (&v[r], from[r] + i, sizeof (Floats));
        inPeak = louder (louder (inPeak, v[0]), v[1]);
        outPeak = louder (louder (outPeak, v[2]), v[3]);
        lowest = v[4] < lowest ? v[4] : lowest;
        highest = v[5] > highest ? v[5] : highest;
    }
    ChunkExtremes e { 0.0f, 0.0f, lowest[0], highest[0] };
    for (int lane = 0; lane < 8; ++lane)
    {
        e.inputPeak = inPeak[lane] > e.inputPeak ? inPeak[lane] : e.inputPeak;
        e.outputPeak = outPeak[lane] > e.outputPeak ? outPeak[lane] : e.outputPeak;
        e.lowestDown = lowest[lane] < e.lowestDown ? lowest[lane] : e.lowestDown;
        e.highestUp = highest[lane] > e.highestUp ? highest[lane] : e.highestUp;
    }
    for (; i < n; ++i)
    {
        for (const float x : { in[0][i], in[1][i] })
            e.inputPeak = std::abs (x) > e.inputPeak ? std::abs (x) : e.inputPeak;
        for (const float x : { out[0][i], out[1][i] })
            e.outputPeak = std::abs (x) > e.outputPeak ? std::abs (x) : e.outputPeak;
        e.lowestDown = down[i] < e.lowestDown ? down[i] : e.lowestDown;
        e.highestUp = up[i] > e.highestUp ? up[i] : e.highestUp;
    }
    return e;
}
} // namespace

WaveformHistory::GainExtremes WaveformHistory::push (const float* const* input, const float* const* output, int numChannels,
                                                     const float* downward, const float* upward, float loudness, int n) noexcept
{
    const int channels = juce::jmin (numChannels, 2);
    GainExtremes block { 1.0f, 1.0f };
    int pos = 0;
    while (pos < n)
    {
        const int chunk = juce::jmin (n - pos, samplesPerPoint - samplesSoFar);
        const float* in[2] = { input[0] + pos, input[channels - 1] + pos };
        const float* out[2] = { output[0] + pos, output[channels - 1] + pos };
        const auto here = extremesOf (in, out, downward + pos, upward + pos, chunk);
        inputPeak = std::max (inputPeak, here.inputPeak);
        outputPeak = std::max (outputPeak, here.outputPeak);

        // The curves' gains: the smallest downward and largest upward gain give the largest
        // reduction and increase, so they are kept as gains and turned into decibels once a point.
        const float lowestDownHere = here.lowestDown;
        const float highestUpHere = here.highestUp;
        block.lowestDown = pos == 0 ? lowestDownHere : std::min (block.lowestDown, lowestDownHere);
        block.highestUp = pos == 0 ? highestUpHere : std::max (block.highestUp, highestUpHere);
        lowestDown = std::min (lowestDown, lowestDownHere);
        highestUp = std::max (highestUp, highestUpHere);

        samplesSoFar += chunk;
        pos += chunk;
        if (samplesSoFar >= samplesPerPoint)
            emit (loudness);
    }
    return block;
}

void WaveformHistory::emit (float loudness) noexcept
{
    const int index = writeIndex.load (std::memory_order_relaxed);
    auto& slot = points[(size_t) index];
    const float reduction = lowestDown < 1.0f ? (lowestDown > 0.0f ? std::min (96.0f, -20.0f * std::log10 (lowestDown)) : 96.0f) : 0.0f;
    const float increase = highestUp > 1.0f ? 20.0f * std::log10 (highestUp) : 0.0f;
    const float values[5] = { toLevel (inputPeak), toLevel (outputPeak), juce::jlimit (-96.0f, 6.0f, loudness),
                              juce::jlimit (0.0f, 100.0f, reduction), juce::jlimit (0.0f, 100.0f, increase) };
    for (int f = 0; f < 5; ++f)
        slot.field[f].store (values[f], std::memory_order_relaxed);

    writeIndex.store ((index + 1) % pointCount, std::memory_order_seq_cst);
    samplesSoFar = 0;
    inputPeak = outputPeak = 0.0f;
    lowestDown = highestUp = 1.0f;
}

void WaveformHistory::copyOldestFirst (WaveformPoint* dest) const noexcept
{
    const int start = juce::jlimit (0, pointCount - 1, writeIndex.load());
    for (int i = 0; i < pointCount; ++i)
    {
        const auto& slot = points[(size_t) ((start + i) % pointCount)];
        dest[i] = { slot.field[0].load (std::memory_order_relaxed), slot.field[1].load (std::memory_order_relaxed),
                    slot.field[2].load (std::memory_order_relaxed), slot.field[3].load (std::memory_order_relaxed),
                    slot.field[4].load (std::memory_order_relaxed) };
    }
}
