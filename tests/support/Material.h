#pragma once

// Material of the kinds a mixing engineer meets, for tests that judge what a user hears: real
// spoken phrases (Debian's espeak-ng, resampled to the test's rate), room tone and mains hum,
// drums, fades, and libebur128's integrated loudness as the judge. Deterministic: the same
// samples on every run.
#include "support/QuietSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <ebur128.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Material
{
using QuietSignals::gainOf;
using QuietSignals::twoPi;

// Integrated loudness (LUFS) of a whole buffer, as libebur128 measures it.
inline double integrated (const juce::AudioBuffer<float>& buffer, double rate, int start = 0, int length = -1)
{
    const int channels = buffer.getNumChannels();
    const int n = length < 0 ? buffer.getNumSamples() - start : length;
    auto* state = ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (rate), EBUR128_MODE_I);
    std::vector<float> interleaved ((size_t) n * (size_t) channels);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
            interleaved[(size_t) (i * channels + ch)] = buffer.getSample (ch, start + i);
    ebur128_add_frames_float (state, interleaved.data(), (size_t) n);
    double loudness = -HUGE_VAL;
    ebur128_loudness_global (state, &loudness);
    ebur128_destroy (&state);
    return loudness;
}

inline void scaleToLoudness (juce::AudioBuffer<float>& b, double rate, double lufs)
{
    b.applyGain (gainOf (lufs - integrated (b, rate)));
}

// Paul Kellet's filter: white noise in, pink out.
struct PinkFilter
{
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    double next (double white)
    {
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
        return pink;
    }
};

// Pink noise of the given RMS level, identical in both channels.
inline juce::AudioBuffer<float> pinkNoise (double rate, double seconds, double rmsDb, std::uint32_t seed = 7u)
{
    auto b = QuietSignals::stereo ((int) (rate * seconds));
    QuietSignals::Random r { seed };
    PinkFilter pink;
    for (int i = 0; i < b.getNumSamples(); ++i)
        b.setSample (0, i, (float) pink.next (r.uniform() * 2.0 - 1.0));
    b.applyGain (gainOf (rmsDb - QuietSignals::rmsDb (b, 0, b.getNumSamples())));
    QuietSignals::copyLeftToRight (b);
    return b;
}

// Brown noise (integrated white noise, leaking slowly) of the given RMS level.
inline juce::AudioBuffer<float> brownNoise (double rate, double seconds, double rmsDb, std::uint32_t seed = 11u)
{
    auto b = QuietSignals::stereo ((int) (rate * seconds));
    QuietSignals::Random r { seed };
    double y = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        y = 0.998 * y + (r.uniform() * 2.0 - 1.0) * 0.05;
        b.setSample (0, i, (float) y);
    }
    b.applyGain (gainOf (rmsDb - QuietSignals::rmsDb (b, 0, b.getNumSamples())));
    QuietSignals::copyLeftToRight (b);
    return b;
}

// Mains hum: 50 Hz with its odd harmonics, of the given RMS level.
inline juce::AudioBuffer<float> hum (double rate, double seconds, double rmsDb)
{
    auto b = QuietSignals::stereo ((int) (rate * seconds));
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double t = i / rate;
        b.setSample (0, i, (float) (std::sin (twoPi * 50.0 * t) + 0.3 * std::sin (twoPi * 150.0 * t) + 0.1 * std::sin (twoPi * 250.0 * t)));
    }
    b.applyGain (gainOf (rmsDb - QuietSignals::rmsDb (b, 0, b.getNumSamples())));
    QuietSignals::copyLeftToRight (b);
    return b;
}

// Spoken phrases by espeak-ng (installed by scripts/setup), resampled from its 22050 Hz to 'rate'
// and scaled to the given integrated loudness. Fails the test if the voice cannot be made.
inline juce::AudioBuffer<float> speech (double rate, double lufs)
{
    static std::map<double, juce::AudioBuffer<float>> made;
    if (auto found = made.find (rate); found != made.end())
    {
        auto b = found->second;
        scaleToLoudness (b, rate, lufs);
        return b;
    }

    const auto file = juce::File::createTempFile (".wav");
    juce::ChildProcess voice;
    const juce::StringArray args { "espeak-ng", "-s", "150", "-w", file.getFullPathName(),
                                   "Loud passages are held down, and quiet ones are lifted. "
                                   "Nothing below the floor should move at all. "
                                   "Speak softly, then clearly, and then once more." };
    const bool spoke = voice.start (args, 0) && voice.waitForProcessToFinish (60000) && voice.getExitCode() == 0;
    EXPECT_TRUE (spoke) << "espeak-ng did not speak";

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    EXPECT_NE (reader, nullptr);
    if (reader == nullptr)
        return QuietSignals::stereo (1);
    juce::AudioBuffer<float> mono (1, (int) reader->lengthInSamples);
    reader->read (&mono, 0, mono.getNumSamples(), 0, true, false);
    const double sourceRate = reader->sampleRate;
    reader.reset();
    file.deleteFile();

    const double ratio = sourceRate / rate;
    auto b = QuietSignals::stereo ((int) (mono.getNumSamples() / ratio));
    juce::WindowedSincInterpolator resampler;
    resampler.process (ratio, mono.getReadPointer (0), b.getWritePointer (0), b.getNumSamples());
    QuietSignals::copyLeftToRight (b);
    made[rate] = b;
    scaleToLoudness (b, rate, lufs);
    return b;
}

// A drum loop: kick on the beat, snare on the off-beat, closed hats between, at 120 bpm.
inline juce::AudioBuffer<float> drums (double rate, double seconds, double peakDb)
{
    auto b = QuietSignals::stereo ((int) (rate * seconds));
    const int beat = (int) (0.5 * rate);
    for (int at = 0; at + beat <= b.getNumSamples(); at += beat)
    {
        const bool off = (at / beat) % 2 == 1;
        QuietSignals::addHit (b, rate, at, off ? QuietSignals::Hit::snare : QuietSignals::Hit::kick, peakDb - (off ? 2.0 : 0.0));
        QuietSignals::addHit (b, rate, at + beat / 2, QuietSignals::Hit::snare, peakDb - 16.0);
    }
    return b;
}

// 'head' followed by 'body', with 'bed' (room tone) under both; any may be empty.
inline juce::AudioBuffer<float> after (const juce::AudioBuffer<float>& head, const juce::AudioBuffer<float>& body,
                                       const juce::AudioBuffer<float>* bed = nullptr)
{
    auto b = QuietSignals::stereo (head.getNumSamples() + body.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
    {
        if (head.getNumSamples() > 0)
            b.copyFrom (ch, 0, head, ch, 0, head.getNumSamples());
        b.copyFrom (ch, head.getNumSamples(), body, ch, 0, body.getNumSamples());
        if (bed != nullptr)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.addSample (ch, i, bed->getSample (ch, i % bed->getNumSamples()));
    }
    return b;
}

// The buffer faded in linearly in dB from 'depthDb' below over its first 'seconds'.
inline void fadeIn (juce::AudioBuffer<float>& b, double rate, double seconds, double depthDb)
{
    const int n = juce::jmin (b.getNumSamples(), (int) (seconds * rate));
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, b.getSample (ch, i) * gainOf (-depthDb * (1.0 - (double) i / n)));
}
} // namespace Material
