/*
 * Turns audio blocks into level-graph records, one per samplesPerPoint samples. push splits each
 * block at point boundaries and folds each piece's peaks and curve gains into running
 * accumulators. emit turns the accumulators into decibels, writes them to the ring slot at
 * writeIndex, publishes the next index and resets the accumulators. copyOldestFirst reads the ring
 * from another thread, starting at writeIndex. prepare sets samplesPerPoint from the rate; until
 * it runs, the default of 735 holds.
 */
#include "WaveformHistory.h"
#include "VectorOps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

WaveformHistory::WaveformHistory() noexcept
{
    // The values are in WaveformPoint's field order, as copyOldestFirst reads them back.
    constexpr float silence[6] = { -96.0f, -96.0f, -96.0f, 0.0f, 0.0f, -1.0f };
    for (auto& slot : points)
        for (int f = 0; f < 6; ++f)
            slot.field[f].store (silence[f], std::memory_order_relaxed);
}

void WaveformHistory::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // At 48 kHz a point is 800 samples and at 44.1 kHz it is 735; rates below 60 Hz still give 1.
    samplesPerPoint = juce::jmax (1, static_cast<int> (sampleRate / pointsPerSecond));
    samplesSoFar = 0;
    // The ring's contents are kept; only the write position and the accumulators restart.
    writeIndex.store (0);
    inputPeak = outputPeak = 0.0f;
    lowestDown = highestUp = secondLowest = 1.0f;
    split = false;
}

namespace
{
float toLevel (float peak) noexcept
{
    // A peak of 0.5 gives about -6.02 dBFS; 4.0 would give +12 and is held at +6; zero, negative
    // or NaN peaks give the -96 floor.
    return peak > 0.0f ? juce::jlimit (-96.0f, 6.0f, 20.0f * std::log10 (peak)) : -96.0f;
}
} // namespace

WaveformHistory::GainExtremes WaveformHistory::push (const float* const* input, const float* const* output, int numChannels,
                                                     const float* downward, const float* upward, float loudness, int n,
                                                     const float* secondDownward) noexcept
{
    const int channels = juce::jmin (numChannels, 2);
    GainExtremes block { 1.0f, 1.0f };
    int pos = 0;
    while (pos < n)
    {
        // A chunk never runs past the current point. With 800 samples per point, 700 already
        // counted and n = 512, the first chunk is 100 and emits; the second takes the remaining
        // 412.
        const int chunk = juce::jmin (n - pos, samplesPerPoint - samplesSoFar);
        const float* in[2] = { input[0] + pos, input[channels - 1] + pos };
        const float* out[2] = { output[0] + pos, output[channels - 1] + pos };
        // One pass for the chunk's peaks and the curves' extreme gains (mono passes its one
        // channel twice). The smallest downward and largest upward gain give the largest
        // reduction and increase, so they are kept as gains and turned into decibels once a point.
        const auto here = VectorOps::extremes (in, out, downward + pos, upward + pos, chunk);
        inputPeak = std::max (inputPeak, here.peakA);
        outputPeak = std::max (outputPeak, here.peakB);
        // The block's extremes are taken from its first chunk, not from the unity seed, so they
        // can lie on either side of 1. The point accumulators are reset to 1 by emit and prepare,
        // so a curve that never crosses unity reads as no change.
        block.lowestDown = pos == 0 ? here.lowest : std::min (block.lowestDown, here.lowest);
        block.highestUp = pos == 0 ? here.highest : std::max (block.highestUp, here.highest);
        lowestDown = std::min (lowestDown, here.lowest);
        highestUp = std::max (highestUp, here.highest);
        if (secondDownward != nullptr)
        {
            split = true;
            float lowest = 1.0f;
            // Seeded at unity, so whenever a second channel is given, the block's lowestDown never
            // exceeds 1.
            for (int i = 0; i < chunk; ++i)
                lowest = std::min (lowest, secondDownward[pos + i]);
            secondLowest = std::min (secondLowest, lowest);
            block.lowestDown = std::min (block.lowestDown, lowest);
        }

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
    // A gain of 0.5 gives a 6.02 dB reduction; a gain of 0 or less is shown as the 96 dB floor.
    const float reduction = lowestDown < 1.0f ? (lowestDown > 0.0f ? std::min (96.0f, -20.0f * std::log10 (lowestDown)) : 96.0f) : 0.0f;
    const float increase = highestUp > 1.0f ? 20.0f * std::log10 (highestUp) : 0.0f;
    // -1 marks a point whose chunks carried no second channel.
    const float second = ! split ? -1.0f : secondLowest < 1.0f ? (secondLowest > 0.0f ? std::min (96.0f, -20.0f * std::log10 (secondLowest)) : 96.0f) : 0.0f;
    const float values[6] = { toLevel (inputPeak), toLevel (outputPeak), juce::jlimit (-96.0f, 6.0f, loudness),
                              juce::jlimit (0.0f, 100.0f, reduction), juce::jlimit (0.0f, 100.0f, increase), second };
    for (int f = 0; f < 6; ++f)
        slot.field[f].store (values[f], std::memory_order_relaxed);

    // Published only after all six fields are stored, wrapping from 359 to 0.
    writeIndex.store ((index + 1) % pointCount, std::memory_order_seq_cst);
    samplesSoFar = 0;
    inputPeak = outputPeak = 0.0f;
    lowestDown = highestUp = secondLowest = 1.0f;
    split = false;
}

void WaveformHistory::copyOldestFirst (WaveformPoint* dest) const noexcept
{
    // writeIndex names the slot to be written next, which holds the oldest record; dest must have
    // room for pointCount records.
    const int start = juce::jlimit (0, pointCount - 1, writeIndex.load());
    for (int i = 0; i < pointCount; ++i)
    {
        const auto& slot = points[(size_t) ((start + i) % pointCount)];
        dest[i] = { slot.field[0].load (std::memory_order_relaxed), slot.field[1].load (std::memory_order_relaxed),
                    slot.field[2].load (std::memory_order_relaxed), slot.field[3].load (std::memory_order_relaxed),
                    slot.field[4].load (std::memory_order_relaxed), slot.field[5].load (std::memory_order_relaxed) };
    }
}
