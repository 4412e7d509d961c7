#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

// Runs the built vantorel-render on real files in a scratch folder and reads what it wrote.
namespace RenderTest
{
using Channels = std::vector<std::vector<float>>;

struct Run
{
    int code = -1;
    std::string output; // stdout and stderr together
};

// A scratch folder removed when the test ends.
struct Scratch
{
    Scratch();
    ~Scratch();
    juce::File dir;
    juce::File operator() (const char* name) const { return dir.getChildFile (name); }
};

// The tool with the built VST3 and 'args'. 'interruptWhen', if given, is polled and 'signal'
// is sent the first time it returns true.
Run render (const std::vector<std::string>& args, const std::function<bool()>& interruptWhen = {},
           const std::vector<std::string>& environment = {}, int signal = SIGINT);

// Written by JUCE's WAV writer (not the tool's library): bits 16, 24 or 32 (float).
void writeWav (const juce::File& file, const Channels& audio, double rate, int bits);

// Written by libsndfile in any format it writes ('format': SF_FORMAT_FLAC | SF_FORMAT_PCM_24 ...).
void writeFile (const juce::File& file, const Channels& audio, double rate, int format);

// Read back through libsndfile, as floats; 'format' gets the container and word.
Channels readAudio (const juce::File& file, double* rate = nullptr, int* format = nullptr);

Channels sine (double frequency, double amplitudeDb, double seconds, double rate, double phase = 0.0);
// A 110 Hz sine at -30 dBFS whose second half is 32 dB louder: quiet enough to be lifted, then
// loud enough to be held down, so that both gain readouts move.
Channels quietThenLoud (double seconds, double rate);

// The integrated loudness (LUFS) and true peak (dBTP) of 'audio', from libebur128.
struct Reference
{
    double integrated, range, truePeak, maxMomentary, maxShortTerm;
};
Reference measure (const Channels& audio, double rate);

// The JSON report, parsed.
juce::var readJson (const juce::File& file);
juce::var fileEntry (const juce::var& report, int index);
double number (const juce::var& object, const char* path); // "loudness_out.integrated_lufs"

bool sameBytes (const juce::File& a, const juce::File& b);

// Hidden or partial files anywhere under 'dir' (what a failed render must not leave).
juce::StringArray leftovers (const juce::File& dir);
} // namespace RenderTest
