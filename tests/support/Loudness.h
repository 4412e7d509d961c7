#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <ebur128.h>

#include <vector>

// Loudness as libebur128, the reference meter, measures it.
namespace Loudness
{
// Short-term loudness (LUFS) over the last 3 s of samples [0, end) of a buffer (all of it by default).
inline double shortTerm (const juce::AudioBuffer<float>& buffer, double rate, int end = -1)
{
    const int channels = buffer.getNumChannels();
    const int n = end < 0 ? buffer.getNumSamples() : end;
    auto* state = ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (rate), EBUR128_MODE_S);
    std::vector<float> interleaved ((size_t) n * (size_t) channels);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
            interleaved[(size_t) (i * channels + ch)] = buffer.getSample (ch, i);
    ebur128_add_frames_float (state, interleaved.data(), (size_t) n);
    double loudness = -HUGE_VAL;
    ebur128_loudness_shortterm (state, &loudness);
    ebur128_destroy (&state);
    return loudness;
}
} // namespace Loudness
