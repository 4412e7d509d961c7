// What the tool does to files: outputs of inputs with the same name never mix.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

using namespace RenderTest;

namespace
{
std::string path (const juce::File& f) { return f.getFullPathName().toStdString(); }
} // namespace

// Inputs whose names differ only in extension or folder, in batches of 1 to 8 at once, twice
// each, to a loudness target: every output is the bytes of the same file rendered alone, and
// the report's true peak (read back from the file) keeps the ceiling.
TEST (RenderSafety, SameNamedInputsRenderAsTheyDoAlone)
{
    Scratch scratch;
    const double rate = 44100.0;
    struct Input { const char* name; int format; double frequency, level; };
    const Input inputs[] = {
        { "in/song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 110.0, -30.0 },
        { "in/song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1500.0, -3.0 },
        { "in/song.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 440.0, -18.0 },
        { "a/mix.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 60.0, -6.0 },
        { "b/mix.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 3000.0, -24.0 },
    };
    for (const auto* folder : { "in", "a", "b", "alone" })
        scratch (folder).createDirectory();
    std::vector<std::string> args;
    for (const auto& in : inputs)
    {
        writeFile (scratch (in.name), sine (in.frequency, in.level, 1.0, rate), rate, in.format);
        args.push_back (path (scratch (in.name)));
    }
    const std::vector<std::string> settings { "-t", "-12", "--bits", "16", "-q" };
    for (const auto& in : inputs)
    {
        const auto run = render ({ path (scratch (in.name)), path (scratch ("alone").getChildFile (scratch (in.name).getFileName())),
                                   "-t", "-12", "--bits", "16" });
        ASSERT_EQ (run.code, 0) << run.output;
    }

    for (int jobs = 1; jobs <= 8; jobs *= 2)
        for (int repeat = 0; repeat < 2; ++repeat)
        {
            SCOPED_TRACE ("-j " + std::to_string (jobs) + ", run " + std::to_string (repeat));
            const auto out = scratch.dir.getChildFile ("batch-" + juce::String (jobs) + "-" + juce::String (repeat));
            auto all = args;
            for (const auto& a : { std::string ("-o"), path (out), std::string ("-j"), std::to_string (jobs), std::string ("--json"), path (out) + ".json" })
                all.push_back (a);
            all.insert (all.end(), settings.begin(), settings.end());
            const auto run = render (all);
            ASSERT_EQ (run.code, 0) << run.output;
            for (const auto& in : inputs)
            {
                const auto name = scratch (in.name).getFileName();
                EXPECT_TRUE (sameBytes (out.getChildFile (name), scratch ("alone").getChildFile (name))) << name;
            }
            const auto report = readJson (out.withFileExtension ("json"));
            for (int k = 0; k < 5; ++k)
            {
                const auto file = fileEntry (report, k);
                const auto written = measure (readAudio (juce::File (file["output"].toString())), rate);
                EXPECT_LE (number (file, "loudness_out.true_peak_dbtp"), -1.0) << file["output"].toString();
                EXPECT_NEAR (number (file, "loudness_out.true_peak_dbtp"), written.truePeak, 0.01);
                EXPECT_NEAR (number (file, "loudness_out.integrated_lufs"), written.integrated, 0.01);
            }
            EXPECT_EQ (leftovers (out), juce::StringArray());
        }
}
