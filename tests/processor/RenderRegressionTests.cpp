#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

// Three short programme excerpts through the processor at the ten settings of settings.txt,
// compared sample for sample (as hashes of the output floats, whole and from the reported latency
// on) with the table in expected.txt. Any change of sound shows up here. A deliberate one means
// measuring it against the build before (scripts/null-test REV) and writing the table again (set
// VANTOREL_WRITE_RENDER_TABLE to a path and run this test on the engine whose sound is wanted).
// Sanitizer builds compile the engine with other optimisations, which may round differently.

namespace
{
const juce::File dataFolder { VANTOREL_TEST_DATA "/renders" };

struct Setting
{
    juce::String name;
    std::vector<std::pair<juce::String, juce::String>> values; // parameter ID, value text
};

// settings.txt: one setting per line, its name and then ID=value pairs (shared with
// scripts/null-test, which plays the same files at the same settings through two builds).
std::vector<Setting> readSettings()
{
    std::vector<Setting> settings;
    juce::StringArray lines;
    lines.addLines (dataFolder.getChildFile ("settings.txt").loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWith ("#"))
            continue;
        const auto fields = juce::StringArray::fromTokens (line.trim(), " ", "");
        Setting setting { fields[0], {} };
        for (int i = 1; i < fields.size(); ++i)
            setting.values.emplace_back (fields[i].upToFirstOccurrenceOf ("=", false, false),
                                         fields[i].fromFirstOccurrenceOf ("=", false, false));
        settings.push_back (setting);
    }
    return settings;
}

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

// The parameters the table was recorded with; a state saved then names no others.
const char* const parametersOfTheTable[] = { "INPUT", "MIX", "TARGET", "RANGE", "ATTACK", "RELEASE", "DETMODE", "UPWRATIO",
                                             "UPWKNEE", "DOWNRATIO", "DOWNKNEE", "MAKEUP", "CLIPMODE", "AUTOGAIN", "BYPASS",
                                             "LOOKAHEAD", "LFBIAS", "OVERSAMPLING", "FLOOR" };

// The whole output, and the output from the reported latency on. The setting reaches the
// processor as a session saved before the later parameters existed would: a state naming only
// the table's parameters.
juce::String render (const juce::AudioBuffer<float>& input, const Setting& setting)
{
    VantorelAudioProcessor before;
    for (const auto& [id, text] : setting.values)
    {
        auto* parameter = before.apvts.getParameter (id);
        if (parameter == nullptr)
            return "no parameter " + id;
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
    }
    auto state = before.apvts.copyState().createXml();
    for (auto* child = state->getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (std::find_if (std::begin (parametersOfTheTable), std::end (parametersOfTheTable),
                          [&] (const char* id) { return child->getStringAttribute ("id") == id; })
            == std::end (parametersOfTheTable))
            state->removeChildElement (child, true);
        child = next;
    }
    juce::MemoryBlock saved;
    juce::AudioProcessor::copyXmlToBinary (*state, saved);
    VantorelAudioProcessor p;
    p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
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
    const auto settings = readSettings();
    ASSERT_EQ (settings.size(), 10u);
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
