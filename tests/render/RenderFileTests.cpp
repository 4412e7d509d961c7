// Formats, word lengths and dither, and what bad input and bad options do.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>

using namespace RenderTest;

namespace
{
std::string path (const juce::File& f) { return f.getFullPathName().toStdString(); }
} // namespace

// A dry render (MIX=0) written in each format and word comes back as the input: exactly for a
// word as long as the input's, within the dither's +-1 LSB plus rounding for a shorter one.
TEST (RenderFiles, RoundTripInEveryFormat)
{
    Scratch scratch;
    const double rate = 44100.0;
    const auto audio = sine (440.0, -6.0, 1.0, rate);
    writeWav (scratch ("in.wav"), audio, rate, 24);
    const auto stored = readAudio (scratch ("in.wav")); // the input as its 24-bit words hold it

    struct Case { const char* name; const char* bits; int major; int minor; double tolerance; };
    const Case cases[] = {
        { "o.wav", "24", SF_FORMAT_WAV, SF_FORMAT_PCM_24, 0.0 },   { "o32.wav", "32f", SF_FORMAT_WAV, SF_FORMAT_FLOAT, 0.0 },
        { "o16.wav", "16", SF_FORMAT_WAV, SF_FORMAT_PCM_16, 1.5 }, { "o.aiff", "24", SF_FORMAT_AIFF, SF_FORMAT_PCM_24, 0.0 },
        { "o16.aif", "16", SF_FORMAT_AIFF, SF_FORMAT_PCM_16, 1.5 }, { "o32.aiff", "32f", SF_FORMAT_AIFF, SF_FORMAT_FLOAT, 0.0 },
        { "o.flac", "24", SF_FORMAT_FLAC, SF_FORMAT_PCM_24, 0.0 }, { "o16.flac", "16", SF_FORMAT_FLAC, SF_FORMAT_PCM_16, 1.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = render ({ path (scratch ("in.wav")), path (scratch (c.name)), "--bits", c.bits, "--param", "MIX=0" });
        ASSERT_EQ (run.code, 0) << run.output;
        double outRate = 0.0;
        int format = 0;
        const auto back = readAudio (scratch (c.name), &outRate, &format);
        ASSERT_EQ (back.size(), 2u);
        ASSERT_EQ (back[0].size(), audio[0].size());
        EXPECT_EQ (outRate, rate);
        EXPECT_EQ (format & SF_FORMAT_TYPEMASK, c.major);
        EXPECT_EQ (format & SF_FORMAT_SUBMASK, c.minor);
        double worst = 0.0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < audio[ch].size(); ++i)
                worst = std::max (worst, std::abs ((double) back[ch][i] - stored[ch][i]) * 32768.0);
        EXPECT_LE (worst, c.tolerance) << "largest error in 16-bit LSBs";
    }
}

// OGG Vorbis is read (written here through libsndfile's own encoder).
TEST (RenderFiles, OggVorbisIsRead)
{
    Scratch scratch;
    const auto audio = sine (1000.0, -23.0, 3.0, 48000.0);
    SF_INFO info { 0, 48000, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, 0 };
    SNDFILE* f = sf_open (path (scratch ("in.ogg")).c_str(), SFM_WRITE, &info);
    ASSERT_NE (f, nullptr);
    std::vector<float> frames;
    for (size_t i = 0; i < audio[0].size(); ++i)
        frames.insert (frames.end(), { audio[0][i], audio[1][i] });
    sf_writef_float (f, frames.data(), (sf_count_t) audio[0].size());
    sf_close (f);

    const auto run = render ({ path (scratch ("in.ogg")), "-o", path (scratch ("out")) + "/", "--param", "MIX=0",
                               "--json", path (scratch ("r.json")) });
    ASSERT_EQ (run.code, 0) << run.output;
    const auto back = readAudio (scratch ("out/in.wav"));
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0].size(), audio[0].size());
    EXPECT_NEAR (measure (back, 48000.0).integrated, -23.0, 0.1);
}

// A sine of 0.4 LSB at 16 bits: rounding alone would write silence. With TPDF dither the output
// follows the sine on average, its error is noise of about 0.5 LSB RMS (1/12 + 2/12 LSB^2), and
// the same input gives the same bytes again.
TEST (RenderFiles, SixteenBitOutputIsDitheredNotTruncated)
{
    Scratch scratch;
    const double lsb = 1.0 / 32768.0;
    const auto audio = sine (997.0, 20.0 * std::log10 (0.4 * lsb), 2.0, 48000.0);
    writeWav (scratch ("in.wav"), audio, 48000.0, 32);
    for (const char* name : { "a.wav", "b.wav" })
        ASSERT_EQ (render ({ path (scratch ("in.wav")), path (scratch (name)), "--bits", "16", "--param", "MIX=0" }).code, 0);

    const auto out = readAudio (scratch ("a.wav"));
    ASSERT_EQ (out.size(), 2u);
    double xy = 0.0, xx = 0.0, errors = 0.0;
    size_t nonZero = 0;
    for (size_t i = 0; i < out[0].size(); ++i)
    {
        const double x = audio[0][i] / lsb, y = out[0][i] / lsb;
        xy += x * y, xx += x * x, errors += (y - x) * (y - x);
        if (std::abs (y) > 0.5) ++nonZero;
        EXPECT_NEAR (y, std::round (y), 1.0e-9); // whole LSBs
    }
    EXPECT_GT (nonZero, out[0].size() / 4);
    EXPECT_NEAR (xy / xx, 1.0, 0.15) << "the dithered output does not follow the signal";
    EXPECT_NEAR (std::sqrt (errors / (double) out[0].size()), 0.5, 0.05);
    EXPECT_TRUE (sameBytes (scratch ("a.wav"), scratch ("b.wav")));
}

// Usage errors: exit 2, a message that says what is allowed, nothing written.
TEST (RenderFiles, UsageErrorsNameWhatIsAllowed)
{
    Scratch scratch;
    writeWav (scratch ("in.wav"), sine (440.0, -20.0, 0.5, 44100.0), 44100.0, 24);
    const auto in = path (scratch ("in.wav")), out = path (scratch ("out.wav"));
    struct Case { std::vector<std::string> args; const char* says; };
    const Case cases[] = {
        { { in, out, "--param", "TARGET=99" }, "TARGET takes -30 to 0 dB" },
        { { in, out, "--param", "DETMODE=LOUDER" }, "RMS | Peak | LOUD" },
        { { in, out, "--param", "NOPE=1" }, "unknown parameter 'NOPE'" },
        { { in, out, "--bits", "12" }, "16" },
        { { in, out, "--block", "0" }, "1 to 65536" },
        { { in, out, "--format", "mp3" }, "wav" },
        { { in, path (scratch ("out.flac")), "--bits", "32f" }, "FLAC holds 16 or 24 bits" },
        { { in, path (scratch ("out.mp3")) }, "name it .wav, .aiff or .flac" },
        { { in }, "give an input and an output" },
        { { in, out, "--what" }, "--what" },
        { { in, out, "--plugin", path (scratch ("Vantorel.lv2")) }, "takes the VST3 bundle, not an LV2 bundle" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.says);
        const auto run = render (c.args);
        EXPECT_EQ (run.code, 2) << run.output;
        EXPECT_NE (run.output.find (c.says), std::string::npos) << run.output;
        EXPECT_EQ (std::count (run.output.begin(), run.output.end(), '\n'), 2) << "one line and a pointer to --help";
    }
    EXPECT_EQ (scratch.dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

// A WAV whose header gives its data size as 0 or 0xFFFFFFFF, as a streaming writer leaves it:
// the audio after the header is read to the file's end (a dry render gives it back).
TEST (RenderFiles, WavWithoutADataSizeIsReadToItsEnd)
{
    Scratch scratch;
    const auto audio = sine (440.0, -6.0, 0.5, 44100.0);
    struct Case { juce::uint32 size; int bits; };
    const Case cases[] = { { 0u, 16 }, { 0u, 24 }, { 0xffffffffu, 16 }, { 0xffffffffu, 24 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.size) + ", " + juce::String (c.bits) + " bits");
        writeWav (scratch ("in.wav"), audio, 44100.0, c.bits);
        const auto stored = readAudio (scratch ("in.wav"));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (scratch ("in.wav").loadFileAsData (bytes));
        const auto* raw = static_cast<const char*> (bytes.getData());
        const char tag[] = "data";
        const auto data = (int) (std::search (raw, raw + 128, tag, tag + 4) - raw);
        ASSERT_LT (data, 128);
        for (const int at : { 4, data + 4 }) // RIFF and data sizes
            for (int k = 0; k < 4; ++k)
                bytes[(size_t) (at + k)] = (char) ((c.size >> (8 * k)) & 0xff);
        ASSERT_TRUE (scratch ("streamed.wav").replaceWithData (bytes.getData(), bytes.getSize()));

        const auto run = render ({ path (scratch ("streamed.wav")), path (scratch ("out.wav")), "--param", "MIX=0" });
        ASSERT_EQ (run.code, 0) << run.output;
        EXPECT_EQ (readAudio (scratch ("out.wav")), stored);
    }
}
