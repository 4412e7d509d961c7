#pragma once

#include "RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>
#include <random>

struct sf_private_tag;
class LoudnessScan;

// A fingerprint of samples in the order they were written (frame by frame), by bit pattern: what
// a file reads back as must give the same one as what was written to it.
struct SampleDigest
{
    void add (float sample) noexcept;
    void add (const juce::AudioBuffer<float>& block, int start, int n) noexcept;
    bool operator== (const SampleDigest& other) const noexcept { return value == other.value && count == other.count; }
    std::uint64_t value = 1469598103934665603ull; // FNV-1a
    juce::int64 count = 0;
};

// Audio files through libsndfile, read and written in blocks so that a file of any length needs
// only a block of memory. Every failure leaves a one-line message naming the file and the cause.
class InputFile
{
public:
    ~InputFile();
    bool open (const juce::File& file, juce::String& error);

    int channels() const noexcept { return numChannels; }
    double sampleRate() const noexcept { return rate; }
    juce::int64 lengthInFrames() const noexcept { return frames; }
    int bitsPerSample() const noexcept { return bits; } // 32 for floating point and lossy formats
    juce::String formatName() const { return extension; }

    // Reads the next n frames into 'block' (channels x n). Fails when the file ends before its
    // header said it would (a truncated file) or the decoder reports an error.
    bool read (juce::AudioBuffer<float>& block, int n, juce::String& error);

private:
    juce::File path;
    sf_private_tag* handle = nullptr;
    int numChannels = 0, bits = 0;
    double rate = 0.0;
    juce::int64 frames = 0, position = 0;
    juce::String extension;
    std::vector<float> interleaved;
};

// Written to a hidden file of its own beside the destination (see TempFiles) and moved into place
// only when complete and read back, so a failed or interrupted render never leaves a partial file,
// an existing file is replaced whole, and what is moved into place is what was written.
class OutputFile
{
public:
    ~OutputFile(); // removes the unfinished file, if any

    // 'format' is "wav", "aiff" or "flac"; 'bits' 16, 24 or 32 (floating point). When 'dither'
    // is set, integer words get TPDF dither from a generator seeded with 'seed'.
    bool open (const juce::File& destination, const juce::String& format, int bits, bool dither,
               std::uint32_t seed, int channels, double sampleRate, juce::String& error);
    bool write (const juce::AudioBuffer<float>& block, int start, int n, juce::String& error);
    // Finishes the hidden file (it stays hidden until commit()).
    bool close (juce::String& error);
    // Reads the closed file back: it must hold every sample written, unchanged. 'measure', if
    // given, is fed what was read.
    bool verify (LoudnessScan* measure, juce::String& error);
    // Moves the closed file into place.
    bool commit (juce::String& error);
    void abandon();

    const juce::File& hiddenFile() const noexcept { return temp; }
    const SampleDigest& digest() const noexcept { return written; }

    // "wav", "aiff" or "flac" for a file name, or empty.
    static juce::String formatOfExtension (const juce::File& file);

private:
    juce::File target, temp;
    sf_private_tag* handle = nullptr;
    int numChannels = 0, bits = 32;
    bool dithered = false;
    std::mt19937 random;
    SampleDigest written;
    std::vector<float> floats;
    std::vector<int> ints;
};
