// The loudness report against known signals (EBU Tech 3341 style) and against libebur128 run
// here on the written file.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace RenderTest;

// A 1 kHz sine at -23 dBFS in both channels is -23.0 LUFS: K-weighting adds +0.691 dB at 1 kHz,
// which the -0.691 dB of BS.1770 takes away, and two channels of mean square A^2/2 sum to A^2.
TEST (RenderLoudness, SineAtMinus23dBFSReadsMinus23LUFS)
{
    Scratch scratch;
    writeWav (scratch ("sine.wav"), sine (1000.0, -23.0, 5.0, 48000.0), 48000.0, 24);
    const auto run = render ({ scratch ("sine.wav").getFullPathName().toStdString(), scratch ("out.wav").getFullPathName().toStdString(),
                               "--param", "MIX=0", "--json", scratch ("r.json").getFullPathName().toStdString() });
    ASSERT_EQ (run.code, 0) << run.output;
    const auto file = fileEntry (readJson (scratch ("r.json")), 0);
    for (const char* side : { "loudness_in", "loudness_out" })
    {
        SCOPED_TRACE (side);
        const juce::String s (side);
        EXPECT_NEAR (number (file, (s + ".integrated_lufs").toRawUTF8()), -23.0, 0.1);
        EXPECT_NEAR (number (file, (s + ".max_momentary_lufs").toRawUTF8()), -23.0, 0.1);
        EXPECT_NEAR (number (file, (s + ".max_short_term_lufs").toRawUTF8()), -23.0, 0.1);
        EXPECT_NEAR (number (file, (s + ".loudness_range_lu").toRawUTF8()), 0.0, 0.1);
        EXPECT_NEAR (number (file, (s + ".sample_peak_dbfs").toRawUTF8()), -23.0, 0.05);
    }
    EXPECT_NE (run.output.find ("-23.0"), std::string::npos) << run.output;
}

// EBU Tech 3342's first case, shortened: a 1 kHz sine at -20 dBFS, then at -30 dBFS, has a
// loudness range of 10 LU (+-1 LU): the short-term readings sit at the two levels.
TEST (RenderLoudness, TwoLevelsTenLUApartGiveARangeOfTenLU)
{
    Scratch scratch;
    auto audio = sine (1000.0, -20.0, 20.0, 48000.0);
    for (size_t i = audio[0].size() / 2; i < audio[0].size(); ++i)
        for (auto& ch : audio)
            ch[i] *= (float) std::pow (10.0, -0.5);
    writeWav (scratch ("lra.wav"), audio, 48000.0, 24);
    const auto run = render ({ scratch ("lra.wav").getFullPathName().toStdString(), scratch ("out.wav").getFullPathName().toStdString(),
                               "--param", "MIX=0", "--json", scratch ("r.json").getFullPathName().toStdString() });
    ASSERT_EQ (run.code, 0) << run.output;
    const auto file = fileEntry (readJson (scratch ("r.json")), 0);
    EXPECT_NEAR (number (file, "loudness_in.loudness_range_lu"), 10.0, 1.0);
    EXPECT_NEAR (number (file, "loudness_out.loudness_range_lu"), 10.0, 1.0);
    EXPECT_NEAR (number (file, "loudness_in.max_short_term_lufs"), -20.0, 0.1);
}

// A 12 kHz sine at 48 kHz sampled 45 degrees off its crests: every sample is at 0.707 of the
// true peak, which lies between samples at +0.5 dBTP while no sample passes -2.5 dBFS.
TEST (RenderLoudness, TruePeakBetweenSamplesAboveFullScale)
{
    Scratch scratch;
    writeWav (scratch ("tp.wav"), sine (12000.0, 0.5, 2.0, 48000.0, juce::MathConstants<double>::pi / 4.0), 48000.0, 32);
    const auto run = render ({ scratch ("tp.wav").getFullPathName().toStdString(), scratch ("out.wav").getFullPathName().toStdString(),
                               "--param", "MIX=0", "--json", scratch ("r.json").getFullPathName().toStdString() });
    ASSERT_EQ (run.code, 0) << run.output;
    const auto file = fileEntry (readJson (scratch ("r.json")), 0);
    EXPECT_NEAR (number (file, "loudness_in.sample_peak_dbfs"), 0.5 + 20.0 * std::log10 (std::sqrt (0.5)), 0.02);
    EXPECT_NEAR (number (file, "loudness_in.true_peak_dbtp"), 0.5, 0.2);
    EXPECT_NEAR (number (file, "loudness_out.true_peak_dbtp"), 0.5, 0.2);
    EXPECT_GT (number (file, "loudness_out.true_peak_dbtp"), 0.0);
}

// Processed at its defaults, the output's figures are libebur128's on the file that was written.
TEST (RenderLoudness, ProcessedOutputAgreesWithTheReferenceMeterOnTheFile)
{
    Scratch scratch;
    const double rate = 44100.0;
    // Two seconds quiet, two loud, twice: something to hold down and something to lift.
    auto audio = sine (220.0, -26.0, 8.0, rate);
    for (size_t i = 0; i < audio[0].size(); ++i)
        if ((i / (size_t) (2 * rate)) % 2 == 1)
            for (auto& ch : audio)
                ch[i] *= 10.0f;
    writeWav (scratch ("in.wav"), audio, rate, 32);
    const auto run = render ({ scratch ("in.wav").getFullPathName().toStdString(), scratch ("out.wav").getFullPathName().toStdString(),
                               "--json", scratch ("r.json").getFullPathName().toStdString() });
    ASSERT_EQ (run.code, 0) << run.output;
    const auto file = fileEntry (readJson (scratch ("r.json")), 0);

    const auto in = measure (audio, rate), out = measure (readAudio (scratch ("out.wav")), rate);
    EXPECT_NEAR (number (file, "loudness_in.integrated_lufs"), in.integrated, 0.01);
    EXPECT_NEAR (number (file, "loudness_out.integrated_lufs"), out.integrated, 0.01);
    EXPECT_NEAR (number (file, "loudness_out.loudness_range_lu"), out.range, 0.01);
    EXPECT_NEAR (number (file, "loudness_out.true_peak_dbtp"), out.truePeak, 0.01);
    EXPECT_NEAR (number (file, "loudness_out.max_momentary_lufs"), out.maxMomentary, 0.01);
    EXPECT_NEAR (number (file, "loudness_out.max_short_term_lufs"), out.maxShortTerm, 0.01);
    EXPECT_NEAR (number (file, "loudness_change.integrated_lu"), out.integrated - in.integrated, 0.01);
    // The processing did something measurable: the loud passages were held down.
    EXPECT_LT (out.maxMomentary, in.maxMomentary - 2.0);
}

// The gain readouts come from an engine copy; the tool compares its output with the plug-in's
// for every sample and reports them only when identical. At each of these settings they must be.
TEST (RenderLoudness, EngineCopyMatchesThePluginAtEverySetting)
{
    Scratch scratch;
    const auto audio = quietThenLoud (2.0, 48000.0);
    writeWav (scratch ("in.wav"), audio, 48000.0, 24);

    const std::vector<std::vector<std::string>> settings {
        {}, { "DETMODE=RMS" }, { "DETMODE=LOUD", "AUTOGAIN=on" }, { "CLIPMODE=SOFT", "OVERSAMPLING=2x" },
        { "CLIPMODE=HARD", "OVERSAMPLING=8x" }, { "LOOKAHEAD=0", "ATTACK=0.005" }, { "LFBIAS=250", "UPWRATIO=8", "MIX=50" },
        { "INPUT=12", "MAKEUP=-6", "TARGET=-30", "RANGE=30", "DOWNRATIO=100" },
    };
    for (const auto& setting : settings)
    {
        std::vector<std::string> args { scratch ("in.wav").getFullPathName().toStdString(), scratch ("out.wav").getFullPathName().toStdString(),
                                        "--block", "333", "--json", scratch ("r.json").getFullPathName().toStdString() };
        for (const auto& p : setting)
            args.insert (args.end(), { "--param", p });
        std::string name = "defaults";
        for (const auto& p : setting)
            name += " " + p;
        SCOPED_TRACE (name);
        const auto run = render (args);
        ASSERT_EQ (run.code, 0) << run.output;
        const auto gain = fileEntry (readJson (scratch ("r.json")), 0)["gain"];
        EXPECT_TRUE (gain["source"].toString().contains ("identical")) << gain["source"].toString();
        EXPECT_TRUE (std::isfinite (number (gain, "max_reduction_db")));
        EXPECT_TRUE (std::isfinite (number (gain, "max_increase_db")));
    }
}
