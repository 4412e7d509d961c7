#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

// Three short programme excerpts through the processor at ten settings, compared sample for sample
// (as hashes of the output floats, whole and from the reported latency on) with what the engine
// produced before its structure changed (see expected.txt for the one deliberate difference).
// Any change of sound shows up here; a deliberate one means writing the table again (set
// VANTOREL_WRITE_RENDER_TABLE to a path and run this test on the engine whose sound is wanted).
// Sanitizer builds compile the engine with other optimisations, which may round differently.

namespace
{
const juce::File dataFolder { VANTOREL_TEST_DATA "/renders" };

struct Setting
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};

const Setting settings[] = {
    { "defaults", {} },
    { "rms-deep", { { "DETMODE", 0 }, { "TARGET", -18 }, { "RANGE", 20 } } },
    { "loud-auto", { { "DETMODE", 2 }, { "AUTOGAIN", 1 } } },
    { "no-lookahead-slow", { { "LOOKAHEAD", 0 }, { "ATTACK", 10 }, { "RELEASE", 500 } } },
    { "os2-soft-makeup", { { "OVERSAMPLING", 1 }, { "CLIPMODE", 1 }, { "MAKEUP", 6 } } },
    { "os4-hard-hot", { { "OVERSAMPLING", 2 }, { "CLIPMODE", 2 }, { "INPUT", 12 } } },
    { "os8-worst-chain", { { "OVERSAMPLING", 3 }, { "CLIPMODE", 1 }, { "DETMODE", 2 }, { "AUTOGAIN", 1 } } },
    { "half-mix-curves", { { "MIX", 50 }, { "UPWRATIO", 4 }, { "UPWKNEE", 12 }, { "DOWNRATIO", 10 }, { "DOWNKNEE", 0 } } },
    { "lf-bias-long-lookahead", { { "LFBIAS", 250 }, { "LOOKAHEAD", 20 } } },
    { "bypassed", { { "BYPASS", 1 } } },
};

const char* const files[] = { "drums.wav", "tones.wav", "program.wav" };

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

// FNV-1a over the bits of every output sample from `first` on, channel after channel.
juce::String hashFrom (const juce::AudioBuffer<float>& buffer, int first)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = first; i < buffer.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            const float x = buffer.getSample (ch, i);
            std::memcpy (&bits, &x, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }
    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

// The whole output, and the output from the reported latency on.
juce::String render (const juce::AudioBuffer<float>& input, const Setting& setting)
{
    VantorelAudioProcessor p;
    for (const auto& [id, value] : setting.values)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    constexpr int block = 512;
    p.prepareToPlay (48000.0, block);

    auto buffer = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        const int n = juce::jmin (block, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, n);
        p.processBlock (view, midi);
    }
    return hashFrom (buffer, 0) + " " + hashFrom (buffer, p.getLatencySamples());
}

std::map<juce::String, juce::String> readTable()
{
    std::map<juce::String, juce::String> table;
    juce::StringArray lines;
    lines.addLines (dataFolder.getChildFile ("expected.txt").loadFileAsString());
    for (const auto& line : lines)
        if (line.isNotEmpty() && ! line.startsWith ("#"))
        {
            const auto fields = juce::StringArray::fromTokens (line, " ", "");
            if (fields.size() == 4)
                table[fields[0] + " " + fields[1]] = fields[2] + " " + fields[3];
        }
    return table;
}
} // namespace

TEST (RenderRegression, TenSettingsSoundExactlyAsBefore)
{
#if VANTOREL_SANITIZED
    GTEST_SKIP() << "sample-exact comparison is made in the release build";
#endif
    const auto expected = readTable();
    juce::String written = "# file setting hash-of-whole-output hash-from-latency-on\n";
    int compared = 0;
    for (const auto* name : files)
    {
        const auto input = readWav (dataFolder.getChildFile (name));
        ASSERT_EQ (input.getNumChannels(), 2) << name;
        ASSERT_EQ (input.getNumSamples(), 36000) << name;
        for (const auto& setting : settings)
        {
            const juce::String key = juce::String (name) + " " + setting.name;
            const auto hash = render (input, setting);
            written << key << " " << hash << "\n";
            const auto it = expected.find (key);
            if (const char* out = std::getenv ("VANTOREL_WRITE_RENDER_TABLE"); out == nullptr)
            {
                ASSERT_TRUE (it != expected.end()) << "no expected render for " << key;
                EXPECT_EQ (hash, it->second) << key;
                ++compared;
            }
        }
    }
    if (const char* out = std::getenv ("VANTOREL_WRITE_RENDER_TABLE"))
        juce::File (out).replaceWithText (written);
    else
        EXPECT_EQ (compared, 30);
}
