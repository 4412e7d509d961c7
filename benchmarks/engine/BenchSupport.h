#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// What the engine's benchmarks share: 48 kHz, 512-sample blocks, one second of programme-like
// stereo material per iteration, and the real-time factor as the "x_realtime" counter.
namespace Bench
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int length = static_cast<int> (rate); // one second

// A chord with a slow level swing and some noise.
inline juce::AudioBuffer<float> programme()
{
    juce::AudioBuffer<float> source (2, length);
    juce::Random random (1);
    for (int i = 0; i < length; ++i)
    {
        const float swing = 0.1f + 0.9f * (0.5f + 0.5f * std::sin (6.2831853f * 0.5f * (float) i / (float) rate));
        const float chord = std::sin (0.0144f * (float) i) + 0.5f * std::sin (0.0216f * (float) i);
        source.setSample (0, i, swing * (0.5f * chord + 0.05f * (random.nextFloat() - 0.5f)));
        source.setSample (1, i, swing * (0.45f * chord + 0.05f * (random.nextFloat() - 0.5f)));
    }
    return source;
}

// The channels' average: what the side-chain takes in at unity input gain.
inline std::vector<float> monoSum (const juce::AudioBuffer<float>& source)
{
    std::vector<float> mono ((size_t) source.getNumSamples());
    for (int i = 0; i < source.getNumSamples(); ++i)
        mono[(size_t) i] = 0.5f * (source.getSample (0, i) + source.getSample (1, i));
    return mono;
}

// Calls process (start) for every whole block of the second, as a host would hand them over.
template <typename Fn>
void forEachBlock (int size, Fn&& process)
{
    for (int start = 0; start + size <= length; start += size)
        process (start);
}

template <typename Fn>
void forEachBlock (Fn&& process)
{
    forEachBlock (blockSize, process);
}

// Copies one block of 'source' into 'block' (same channel count).
inline void copyBlock (const juce::AudioBuffer<float>& source, int start, juce::AudioBuffer<float>& block)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        block.copyFrom (ch, 0, source, ch, start, block.getNumSamples());
}

// The same for one run of samples (the side-chain, levels, gains).
inline void copyBlock (const std::vector<float>& source, int start, std::vector<float>& block)
{
    std::copy_n (source.begin() + start, blockSize, block.begin());
}

// One block of 'source' as doubles, for the meters (the engine hands them such a copy).
inline void copyBlock (const juce::AudioBuffer<float>& source, int start, juce::AudioBuffer<double>& block)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const float* x = source.getReadPointer (ch, start);
        double* y = block.getWritePointer (ch);
        for (int i = 0; i < blockSize; ++i)
            y[i] = static_cast<double> (x[i]);
    }
}

// Each iteration is (almost exactly) one second of audio, so the rate is the real-time factor.
inline void reportRealtime (benchmark::State& state, int size = blockSize)
{
    const double secondsPerIteration = (length / size) * size / rate;
    state.counters["x_realtime"] = benchmark::Counter (secondsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace Bench
