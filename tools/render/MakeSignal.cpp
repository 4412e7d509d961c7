// vantorel-make-signal: writes a short, deterministic demo signal as a stereo WAV file. It
// alternates loud and quiet passages (drum-like hits over a sustained chord) so that a dynamics
// processor has something to hold down and something to lift.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>

int main (int argc, char** argv)
{
    // A missing output path is a usage error, exit code 2, as are out-of-range arguments; failures
    // to write give 1.
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: vantorel-make-signal OUT.wav [SECONDS] [SAMPLE_RATE]\n");
        return 2;
    }

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // Text that does not parse as a number gives 0 and is then rejected by the range check below.
    const double seconds = argc > 2 ? juce::String (argv[2]).getDoubleValue() : 8.0;
    const double rate = argc > 3 ? juce::String (argv[3]).getDoubleValue() : 48000.0;
    if (seconds <= 0.0 || seconds > 3600.0 || rate < 8000.0 || rate > 384000.0)
    {
        std::fprintf (stderr, "vantorel-make-signal: seconds must be in (0, 3600], rate in [8000, 384000]\n");
        return 2;
    }

    // The frame count is truncated: 8 s at 48000 Hz gives 384000 frames.
    const int length = static_cast<int> (seconds * rate);
    juce::AudioBuffer<float> buffer (2, length);
    // A fixed seed makes the noise, and so the whole file, the same on every run.
    juce::Random random (2026);
    const double twoPi = juce::MathConstants<double>::twoPi;
    float noiseState = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        // For example, t = 3.1 gives 1.55, whose whole part 1 is odd, so the signal is loud.
        const bool loud = static_cast<int> (t / 2.0) % 2 == 1;           // two seconds quiet, two loud
        const double chordLevel = loud ? 0.35 : 0.02;
        // The three sines are weighted 1, 0.6 and 0.4, whose sum of 2 is divided out, so the chord
        // never exceeds chordLevel.
        const double chord = chordLevel * (std::sin (twoPi * 110.0 * t) + 0.6 * std::sin (twoPi * 164.8 * t)
                                           + 0.4 * std::sin (twoPi * 220.0 * t)) / 2.0;

        const double beat = std::fmod (t, 0.5);                           // a hit every half second
        const double hitLevel = loud ? 0.9 : 0.05;
        // Each hit decays with a rate of 25 per second while its pitch falls from 130 Hz at beat 0
        // towards 50 Hz.
        const double kick = hitLevel * std::exp (-beat * 25.0) * std::sin (twoPi * (50.0 + 80.0 * std::exp (-beat * 40.0)) * beat);
        // One-pole smoothing of uniform noise in [-1, 1) takes the top off the noise's highs.
        noiseState = 0.6f * noiseState + 0.4f * (random.nextFloat() * 2.0f - 1.0f);
        // The snap sounds for 80 ms from each quarter-second offset between hits (0.25 s, 0.75 s,
        // …).
        const double snap = (std::fmod (t + 0.25, 0.5) < 0.08 ? hitLevel * 0.4 * std::exp (-std::fmod (t + 0.25, 0.5) * 40.0) : 0.0) * noiseState;

        buffer.setSample (0, i, static_cast<float> (chord + kick + 0.8 * snap));
        buffer.setSample (1, i, static_cast<float> (0.9 * chord + kick + snap));
    }

    // The existing file is deleted first, since a juce::FileOutputStream on an existing file
    // writes from its end.
    out.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (out);
    if (! stream->openedOk())
    {
        std::fprintf (stderr, "vantorel-make-signal: cannot write %s\n", out.getFullPathName().toRawUTF8());
        return 1;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return 1;
    // The writer owns the stream only once it has been created, so ownership is released only
    // after that check.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, length) ? 0 : 1;
}
