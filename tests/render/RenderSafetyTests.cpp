// What the tool does to files: outputs of inputs with the same name never mix, a report never
// lands on a file the run reads or writes, and a killed render's hidden files are cleared.

#include "RenderTestSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/wait.h>
#include <unistd.h>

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

// --json and --png pointed at a file the run reads or writes, or at a place that cannot be
// written: a usage error at once, nothing rendered, no file touched.
TEST (RenderSafety, ReportsNeverOverwriteFilesOfTheRun)
{
    Scratch scratch;
    scratch ("same").createDirectory();
    writeWav (scratch ("same/y.wav"), sine (440.0, -12.0, 0.5, 44100.0), 44100.0, 24);
    writeWav (scratch ("other.wav"), sine (220.0, -12.0, 0.5, 44100.0), 44100.0, 24);
    scratch ("out.wav").replaceWithText ("previous");
    ASSERT_TRUE (scratch ("same/y.wav").createSymbolicLink (scratch ("link.json"), false));
    const auto in = path (scratch ("same/y.wav")), out = path (scratch ("out.wav"));

    struct Case { std::vector<std::string> args; const char* says; };
    const Case cases[] = {
        { { in, out, "--json", in }, "would overwrite the input" },
        { { in, out, "--png", in }, "would overwrite the input" },
        { { in, out, "--json", out }, "would overwrite the output" },
        { { in, out, "--png", out }, "would overwrite the output" },
        { { in, out, "--json", path (scratch ("link.json")) }, "would overwrite the input" },
        { { in, out, "--png", path (scratch ("same")) + "/../same/y.wav" }, "would overwrite the input" },
        { { in, out, "--json", path (scratch ("r.x")), "--png", path (scratch ("r.x")) }, "would overwrite the json report" },
        { { in, path (scratch ("other.wav")), "-o", path (scratch ("same")), "--json", path (scratch ("same/other.wav")) }, "would overwrite the output" },
        { { in, out, "--json", "/proc/vantorel.json" }, "/proc/vantorel.json: cannot write" },
        { { in, out, "--png", "/proc/vantorel.png" }, "/proc/vantorel.png: cannot write" },
        { { in, out, "--json", path (scratch ("no/such/r.json")) }, "does not exist" },
        { { in, out, "--json", path (scratch ("same")) }, "is a folder" },
    };
    juce::MemoryBlock original;
    scratch ("same/y.wav").loadFileAsData (original);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.back());
        const auto run = render (c.args);
        EXPECT_EQ (run.code, 2) << run.output;
        EXPECT_NE (run.output.find (c.says), std::string::npos) << run.output;
        juce::MemoryBlock now;
        scratch ("same/y.wav").loadFileAsData (now);
        EXPECT_TRUE (now == original);
        EXPECT_EQ (scratch ("out.wav").loadFileAsString(), "previous");
        EXPECT_FALSE (scratch ("same/other.wav").exists());
    }
    EXPECT_EQ (leftovers (scratch.dir), juce::StringArray());
}

// In a batch, inputs that differ only in extension get pictures of their own, named after
// their outputs.
TEST (RenderSafety, PicturesOfSameNamedInputsDoNotCollide)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Scratch scratch;
    const double rate = 44100.0;
    writeFile (scratch ("x.wav"), sine (220.0, -12.0, 0.5, rate), rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writeFile (scratch ("x.aiff"), sine (220.0, -30.0, 0.5, rate), rate, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    writeFile (scratch ("x.flac"), sine (220.0, -20.0, 0.5, rate), rate, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const auto run = render ({ path (scratch ("x.wav")), path (scratch ("x.aiff")), path (scratch ("x.flac")), "-o", path (scratch ("out")),
                               "--png", path (scratch ("pictures")), "-j", "3", "-q" });
    ASSERT_EQ (run.code, 0) << run.output;
    const auto found = scratch ("pictures").findChildFiles (juce::File::findFiles, false, "*");
    EXPECT_EQ (found.size(), 3);
    for (const char* name : { "x.wav.png", "x.aiff.png", "x.flac.png" })
    {
        SCOPED_TRACE (name);
        const auto picture = scratch ("pictures").getChildFile (name);
        EXPECT_TRUE (juce::ImageFileFormat::loadFrom (picture).isValid());
        for (const auto& other : found)
            EXPECT_TRUE (other == picture || ! sameBytes (other, picture)) << other.getFileName();
    }
}

// A render killed outright leaves its hidden file; the next render into that folder removes it,
// and only it: not a file of a process still running, nor a hidden file of someone else's.
TEST (RenderSafety, AKilledRendersHiddenFileIsClearedNextTime)
{
    Scratch scratch;
    writeWav (scratch ("in.wav"), sine (220.0, -10.0, 20.0, 48000.0), 48000.0, 24);
    scratch ("out").createDirectory();
    const auto hidden = [&] { return scratch ("out").findChildFiles (juce::File::findFiles, false, ".*.part"); };
    const auto killed = render ({ path (scratch ("in.wav")), path (scratch ("out/a.wav")), "--param", "OVERSAMPLING=8x" },
                                [&] { return ! hidden().isEmpty(); }, {}, SIGKILL);
    ASSERT_EQ (killed.code, 128 + SIGKILL) << killed.output;
    const auto stale = hidden();
    ASSERT_EQ (stale.size(), 1);

    const auto live = scratch ("out").getChildFile (".b.wav." + juce::String ((int) getpid()) + ".Ab12Cd.part");
    const auto notOurs = scratch ("out").getChildFile (".notes.part");
    live.replaceWithText ("still being written");
    notOurs.replaceWithText ("someone else's");
    const auto run = render ({ path (scratch ("in.wav")), path (scratch ("out/c.wav")), "--param", "MIX=0" });
    ASSERT_EQ (run.code, 0) << run.output;
    EXPECT_FALSE (stale[0].exists());
    EXPECT_NE (run.output.find (path (stale[0])), std::string::npos) << run.output;
    EXPECT_TRUE (live.exists());
    EXPECT_TRUE (notOurs.exists());
}
