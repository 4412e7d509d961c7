// Batches: parallel renders equal single ones, bad files fail alone, an interrupted batch leaves
// only complete files, and the JSON report has the keys the README documents.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sys/wait.h>

using namespace RenderTest;

namespace
{
// Gives the full path as a std::string, the form render's argument lists take.
std::string path (const juce::File& f) { return f.getFullPathName().toStdString(); }

// The keys listed in the README's "JSON report" block, one dotted path a line.
juce::StringArray documentedKeys()
{
    // The README is read from the source tree when the test runs, so the test follows its current
    // key list rather than a copy.
    const auto readme = juce::File (VANTOREL_SOURCE_DIR).getChildFile ("README.md").loadFileAsString();
    // Only the text between the two HTML comment markers is searched; if they are missing the key
    // list comes out short and the size assertion in the first test stops it.
    const auto block = readme.fromFirstOccurrenceOf ("<!-- json-keys -->", false, false).upToFirstOccurrenceOf ("<!-- /json-keys -->", false, false);
    juce::StringArray keys;
    // Every `quoted` key path on a line: `tool`, `version` and those under `files[]`.
    for (auto line : juce::StringArray::fromLines (block))
    {
        // Splitting on backticks with no quote characters puts quoted text at odd indices: "-
        // `tool`: the name" gives "- ", "tool", ": the name".
        auto parts = juce::StringArray::fromTokens (line, "`", "");
        for (int i = 1; i < parts.size(); i += 2)
            if (parts[i] == "tool" || parts[i] == "version" || parts[i].startsWith ("files[]"))
                keys.add (parts[i]);
    }
    return keys;
}

// Walks a dotted path such as "files[].loudness_in.integrated_lufs": a segment ending in "[]" must
// name a non-empty array and moves to its element 0, and any other segment must be a property of
// the current object.
bool hasKey (const juce::var& root, const juce::String& dotted)
{
    juce::var v = root;
    for (auto key : juce::StringArray::fromTokens (dotted, ".", ""))
    {
        if (key.endsWith ("[]"))
        {
            v = v[juce::Identifier (key.dropLastCharacters (2))];
            if (! v.isArray() || v.size() == 0)
                return false;
            v = v[0];
            continue;
        }
        if (! v.hasProperty (key))
            return false;
        v = v[juce::Identifier (key)];
    }
    return true;
}

} // namespace

// Renders a three-file folder with two jobs, then renders each file alone with the same options,
// so only the parallelism differs.
TEST (RenderBatch, ParallelRendersEqualSingleRunsAndTheJsonHasTheDocumentedKeys)
{
    Scratch scratch;
    scratch ("in").createDirectory();
    const double freqs[] = { 100.0, 330.0, 1250.0 };
    for (int k = 0; k < 3; ++k)
        writeWav (scratch ("in").getChildFile ("f" + juce::String (k) + ".wav"), sine (freqs[k], -10.0 - 5 * k, 1.5, 44100.0), 44100.0, 24);

    const auto batch = render ({ path (scratch ("in")), "-o", path (scratch ("batch")), "-j", "2", "--bits", "16",
                                 "--json", path (scratch ("r.json")), "--param", "DETMODE=LOUD" });
    ASSERT_EQ (batch.code, 0) << batch.output;
    // The batch summary must report every input rendered.
    EXPECT_NE (batch.output.find ("3 rendered, 0 failed"), std::string::npos) << batch.output;
    scratch ("single").createDirectory();
    for (int k = 0; k < 3; ++k)
    {
        const auto name = "f" + juce::String (k) + ".wav";
        const auto run = render ({ path (scratch ("in").getChildFile (name)), path (scratch ("single").getChildFile (name)),
                                   "--bits", "16", "--param", "DETMODE=LOUD" });
        ASSERT_EQ (run.code, 0) << run.output;
        // Byte equality: any difference caused by running two at once, dither included, fails
        // here.
        EXPECT_TRUE (sameBytes (scratch ("batch").getChildFile (name), scratch ("single").getChildFile (name))) << name;
    }

    // Valid JSON to a tool nobody here wrote, then every documented key in every file's entry.
    const auto check = std::string ("python3 -m json.tool ") + path (scratch ("r.json")) + " > /dev/null";
    // Exit status 0 only if python3's parser accepts the file; the test needs python3 on the PATH.
    EXPECT_EQ (std::system (check.c_str()), 0);
    const auto keys = documentedKeys();
    // An empty key list would make the loop below pass with nothing checked.
    ASSERT_GT (keys.size(), 20) << "the README's key list was not found";
    const auto report = readJson (scratch ("r.json"));
    // One entry per input file, three here.
    ASSERT_EQ (report["files"].size(), 3);
    for (const auto& key : keys)
        EXPECT_TRUE (hasKey (report, key)) << key.toStdString();
    // The settings record a choice parameter by its name as given on the command line.
    EXPECT_EQ (report["files"][0]["settings"]["DETMODE"].toString(), "LOUD");
}

// One batch holding every kind of bad input: each fails with its own one-line message, the
// good files around them are rendered, and nothing else is written.
TEST (RenderBatch, BadInputsFailAloneWithAClearMessage)
{
    Scratch scratch;
    scratch ("in").createDirectory();
    const auto good = sine (440.0, -12.0, 1.0, 44100.0);
    writeWav (scratch ("in/a-good.wav"), good, 44100.0, 24);
    writeWav (scratch ("in/z-good.wav"), good, 44100.0, 24);
    writeWav (scratch ("in/truncated.wav"), good, 44100.0, 24);
    // Halving the file leaves the header's data size larger than the bytes present.
    std::filesystem::resize_file (path (scratch ("in/truncated.wav")), (uintmax_t) scratch ("in/truncated.wav").getSize() / 2);
    // Bytes that no reader accepts as audio, though the name ends in .wav.
    scratch ("in/corrupt.wav").replaceWithText ("RIFF\x10\x00\x00\x00WAVEjunkjunkjunkjunk");
    // A zero-byte file, so only the extension says FLAC.
    scratch ("in/empty.flac").create();
    // Six copies of one channel, beyond the mono or stereo the plug-in takes.
    writeWav (scratch ("in/six.wav"), RenderTest::Channels (6, good[0]), 44100.0, 16);
    // 4000 Hz lies below the 8000 Hz lower limit named in the message.
    writeWav (scratch ("in/rate.wav"), sine (440.0, -12.0, 0.5, 4000.0), 4000.0, 16);

    struct Case { const char* file; const char* says; };
    // The announced size is 1.0 s at 44100 Hz, two channels of 3 bytes: 44100 x 2 x 3 = 264600.
    const Case cases[] = {
        { "truncated.wav", "truncated.wav: truncated or corrupt: the header announces 264600 bytes of audio, the file holds" },
        { "corrupt.wav", "corrupt.wav: not a readable audio file" },
        { "empty.flac", "empty.flac: not a readable audio file" },
        { "six.wav", "six.wav: 6 channels; Vantorel takes mono or stereo" },
        { "rate.wav", "rate.wav: sample rate 4000 Hz is outside 8000 to 384000 Hz" },
        { "missing.wav", "missing.wav: no such file" },
    };
    // The missing file is named as an extra input beside the folder, so five bad files plus it
    // make six failures against two good ones, and the exit code is 1.
    const auto run = render ({ path (scratch ("in")), path (scratch ("missing.wav")), "-o", path (scratch ("out")), "-j", "2", "-q" });
    EXPECT_EQ (run.code, 1) << run.output;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        EXPECT_NE (run.output.find (c.says), std::string::npos) << run.output;
        // Outputs take the .wav extension, so even empty.flac is checked as empty.wav.
        EXPECT_FALSE (scratch ("out").getChildFile (c.file).withFileExtension ("wav").exists());
    }
    EXPECT_NE (run.output.find ("2 rendered, 6 failed"), std::string::npos) << run.output;
    // The "a-" and "z-" names sort first and last; both come from one input, so they must render
    // alike whatever failed between them.
    EXPECT_EQ (readAudio (scratch ("out/a-good.wav")), readAudio (scratch ("out/z-good.wav")));
    EXPECT_EQ (readAudio (scratch ("out/a-good.wav"))[0].size(), good[0].size());
    EXPECT_EQ (leftovers (scratch.dir), juce::StringArray());
}

// Errors of the destination: one line each, exit 1, and an existing file is never touched.
TEST (RenderBatch, OutputErrorsLeaveExistingFilesAlone)
{
    Scratch scratch;
    writeWav (scratch ("in.wav"), sine (440.0, -12.0, 0.5, 44100.0), 44100.0, 24);
    scratch ("keep.wav").replaceWithText ("previous");
    struct Case { std::vector<std::string> args; const char* says; };
    const Case cases[] = {
        { { path (scratch ("in.wav")), path (scratch ("in.wav")) }, "would overwrite its input; refused" },
        { { path (scratch ("in.wav")), path (scratch (".")) + "/./in.wav" }, "would overwrite its input; refused" },
        { { path (scratch ("in.wav")), "-o", "/proc/vantorel/" }, "/proc/vantorel" },
        { { path (scratch ("in.wav")), path (scratch ("no/such/dir/out.wav")) }, "does not exist" },
        { { path (scratch ("in.wav")), path (scratch ("keep.wav")), "--plugin", path (scratch ("nothing.vst3")) }, "no such plug-in" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.says);
        const auto run = render (c.args);
        EXPECT_EQ (run.code, 1) << run.output;
        EXPECT_NE (run.output.find (c.says), std::string::npos) << run.output;
    }
    EXPECT_EQ (scratch ("keep.wav").loadFileAsString(), "previous");
    // Only in.wav and keep.wav may remain in the scratch folder.
    EXPECT_EQ (scratch.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    EXPECT_EQ (leftovers (scratch.dir), juce::StringArray());
}

// A write that fails part way (here a file-size limit, as a full disk would): the partial output
// is removed, the file it was to replace is left as it was, the message names the cause.
TEST (RenderBatch, AFailedWriteLeavesNothingBehind)
{
    Scratch scratch;
    writeWav (scratch ("in.wav"), sine (440.0, -12.0, 3.0, 48000.0), 48000.0, 24);
    scratch ("keep.wav").replaceWithText ("previous");
    // The log sits beside the scratch folder, not inside it, so it never counts as a leftover
    // there.
    const auto log = scratch.dir.getSiblingFile (scratch.dir.getFileName() + ".log");
    // ulimit -f caps the size of files the tool may write; 3 s of 48 kHz stereo is already 576000
    // bytes at 16 bits, so the write must fail part way.
    const auto command = "bash -c 'ulimit -f 100; exec \"" VANTOREL_RENDER_PATH "\" --plugin \"" VANTOREL_VST3_PATH "\" "
                         + path (scratch ("in.wav")) + " " + path (scratch ("keep.wav")) + "' > " + path (log) + " 2>&1";
    const int status = std::system (command.c_str());
    const auto output = log.loadFileAsString();
    log.deleteFile();
    // exec makes the shell's status the tool's own; WEXITSTATUS takes the exit code from what
    // std::system returns.
    EXPECT_EQ (WEXITSTATUS (status), 1) << output;
    // Either of the two wordings is accepted for the failed write.
    EXPECT_TRUE (output.contains ("keep.wav: write failed (File too large); nothing was left behind")
                 || output.contains ("keep.wav: could not finish writing")) << output;
    EXPECT_EQ (scratch ("keep.wav").loadFileAsString(), "previous");
    EXPECT_EQ (leftovers (scratch.dir), juce::StringArray());
}

// Ctrl-C in the middle of a batch: the files finished are whole, the one in progress is not
// left behind, the rest are not started.
TEST (RenderBatch, InterruptLeavesOnlyCompleteFiles)
{
    Scratch scratch;
    scratch ("in").createDirectory();
    // Twenty seconds a file with 8x oversampling and a single job keep each render long enough for
    // the interrupt to land mid-batch.
    const auto audio = sine (220.0, -10.0, 20.0, 48000.0);
    for (const char* name : { "1.wav", "2.wav", "3.wav" })
        writeWav (scratch ("in").getChildFile (name), audio, 48000.0, 24);

    const auto out = scratch ("out");
    // The second argument is a condition on 1.wav existing; the header comment places the
    // interrupt at that point.
    const auto run = render ({ path (scratch ("in")), "-o", path (out), "-j", "1", "--param", "OVERSAMPLING=8x" },
                             [&] { return out.getChildFile ("1.wav").exists(); });
    // 130 is 128 plus SIGINT's number 2, the shell convention for a process ended by Ctrl-C.
    EXPECT_EQ (run.code, 130) << run.output;
    EXPECT_NE (run.output.find ("interrupted"), std::string::npos) << run.output;
    EXPECT_TRUE (out.getChildFile ("1.wav").exists());
    // Only the third file is known not to have started; 2.wav may or may not exist, so the loop
    // below requires any .wav present to be full length.
    EXPECT_FALSE (out.getChildFile ("3.wav").exists());
    for (const auto& f : out.findChildFiles (juce::File::findFiles, false, "*.wav"))
        EXPECT_EQ (readAudio (f)[0].size(), audio[0].size()) << f.getFileName();
    EXPECT_EQ (leftovers (scratch.dir), juce::StringArray());
}

// Figures that do not exist are null: those of a file that failed before it was read, and the
// loudness and range of silence. Every number is written to at most three decimals.
TEST (RenderBatch, JsonGivesNullForWhatDoesNotExist)
{
    Scratch scratch;
    writeWav (scratch ("music.wav"), quietThenLoud (4.0, 44100.0), 44100.0, 24);
    // Four seconds of zeros, which has no integrated loudness or loudness range.
    writeWav (scratch ("silence.wav"), RenderTest::Channels (2, std::vector<float> (44100 * 4, 0.0f)), 44100.0, 24);
    const auto run = render ({ path (scratch ("music.wav")), path (scratch ("silence.wav")), path (scratch ("missing.wav")),
                               "-o", path (scratch ("out")), "--json", path (scratch ("r.json")), "-q" });
    EXPECT_EQ (run.code, 1) << run.output;
    const auto report = readJson (scratch ("r.json"));
    // Entries are taken by position and follow the order the inputs were given.
    const auto music = fileEntry (report, 0), silence = fileEntry (report, 1), missing = fileEntry (report, 2);

    struct Case { const juce::var* file; const char* key; bool exists; };
    const Case cases[] = {
        { &music, "loudness_in.loudness_range_lu", true }, { &music, "duration_s", true }, { &music, "render_s", true },
        { &music, "loudness_out.integrated_lufs", true }, { &music, "latency_samples", true },
        { &silence, "loudness_in.integrated_lufs", false }, { &silence, "loudness_in.loudness_range_lu", false },
        { &silence, "loudness_out.loudness_range_lu", false }, { &silence, "loudness_change.loudness_range_lu", false },
        { &silence, "sample_rate", true },
        { &missing, "sample_rate", false }, { &missing, "channels", false }, { &missing, "frames", false },
        { &missing, "duration_s", false }, { &missing, "input_bits", false }, { &missing, "output_bits", false },
        { &missing, "latency_samples", false }, { &missing, "render_s", false }, { &missing, "realtime_factor", false },
        { &missing, "loudness_in.loudness_range_lu", false }, { &missing, "loudness_out.loudness_range_lu", false },
        { &missing, "loudness_out.true_peak_dbtp", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((*c.file)["input"].toString() + " " + c.key);
        // A figure counts as present only if number returns a finite value for it.
        EXPECT_EQ (std::isfinite (number (*c.file, c.key)), c.exists);
    }
    // These must be JSON null, which reads back as a void var, rather than absent or zero.
    for (const char* key : { "sample_rate", "channels", "frames", "input_bits", "latency_samples" })
        EXPECT_TRUE (missing[juce::Identifier (key)].isVoid()) << key << " is not null";

    const auto text = scratch ("r.json").loadFileAsString().toStdString();
    std::smatch longNumber;
    // Matches a value with four or more decimals after a colon: ": -23.0412" fails the test, ":
    // -23.041" passes.
    EXPECT_FALSE (std::regex_search (text, longNumber, std::regex (R"(:\s*-?[0-9]+\.[0-9]{4,})"))) << longNumber.str();
}
