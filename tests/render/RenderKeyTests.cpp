/*
 * Checks that `--key` feeds a file to the plug-in's key input. Each test builds a 48 kHz programme
 * and a key file in a scratch folder with `Files`, then renders with the key. It measures the
 * output's RMS in windows before, during and after the key's burst with `rmsDb`. The key is tried
 * as mono and stereo, cut short of the programme, and at a foreign rate, which must fail without
 * writing any output.
 */
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// --key: the external key reaches the plug-in's key input from a file.

namespace
{
using namespace RenderTest;
constexpr double rate = 48000.0;

// Turns the seconds window into sample indexes at 48 kHz, so 0.5 to 0.9 s reads samples 24000 to
// 43199. The tiny offset keeps `log10` finite on digital silence. The indexes are not checked
// against the size of `x`.
double rmsDb (const std::vector<float>& x, double from, double to)
{
    double sum = 0.0;
    const auto a = static_cast<size_t> (from * rate), b = static_cast<size_t> (to * rate);
    for (size_t i = a; i < b; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return 10.0 * std::log10 (sum / static_cast<double> (b - a) + 1.0e-30);
}

// A -20 dBFS programme (left alone: between the thresholds, the knee hard) and a key of 60 Hz
// bursts at 0 dBFS from 1.0 to 1.5 s, 'keySeconds' long.
struct Files
{
    Scratch scratch;
    juce::File in = scratch ("in.wav"), out = scratch ("out.wav"), key = scratch ("key.wav");
    Files (double keySeconds, double keyRate = rate, int keyChannels = 2)
    {
        writeWav (in, sine (1000.0, -20.0, 3.0, rate), rate, 32);
        // The burst sound is zeroed outside 1.0 to 1.5 s, with indexes taken at the key's own
        // rate. A 1.2 s key therefore sounds only from 1.0 to 1.2 s.
        auto burst = sine (60.0, 0.0, keySeconds, keyRate);
        for (auto& channel : burst)
            for (size_t i = 0; i < channel.size(); ++i)
                if (i < static_cast<size_t> (1.0 * keyRate) || i >= static_cast<size_t> (1.5 * keyRate))
                    channel[i] = 0.0f;
        // Keeps the first `keyChannels` channels, so a value of 1 gives a mono key.
        burst.resize (static_cast<size_t> (keyChannels));
        writeWav (key, burst, keyRate, 32);
    }
};
const std::vector<std::string> hardKnee { "-p", "DOWNKNEE=0", "-p", "RELEASE=20" };

std::vector<std::string> withArgs (std::vector<std::string> a, const std::vector<std::string>& more)
{
    a.insert (a.end(), more.begin(), more.end());
    return a;
}
} // namespace

TEST (RenderKey, TheKeyHoldsTheProgrammeDownWhileItSounds)
{
    for (const int keyChannels : { 1, 2 })
    {
        SCOPED_TRACE (keyChannels);
        Files f (3.0, rate, keyChannels);
        const auto run = render (withArgs ({ f.in.getFullPathName().toStdString(), f.out.getFullPathName().toStdString(),
                                             "--key", f.key.getFullPathName().toStdString() }, hardKnee));
        ASSERT_EQ (run.code, 0) << run.output;
        EXPECT_NE (run.output.find ("key.wav"), std::string::npos) << "the report names the key";
        const auto out = readAudio (f.out);
        for (const auto& channel : out)
        {
            // A sine's RMS is 3 dB under its peak, so the -20 dBFS programme measures -23 dB when
            // left alone.
            EXPECT_NEAR (rmsDb (channel, 0.5, 0.9), -23.0, 0.2) << "left alone before the key sounds";
            EXPECT_LT (rmsDb (channel, 1.1, 1.4), -27.0) << "held down while it sounds";
            EXPECT_NEAR (rmsDb (channel, 2.0, 2.9), -23.0, 0.2) << "left alone after";
        }
    }
}

TEST (RenderKey, AShorterKeyIsSilenceAfterItsEndAndSaysSo)
{
    Files f (1.2);
    const auto json = f.scratch ("report.json");
    const auto run = render (withArgs ({ f.in.getFullPathName().toStdString(), f.out.getFullPathName().toStdString(), "--key",
                                         f.key.getFullPathName().toStdString(), "--json", json.getFullPathName().toStdString() }, hardKnee));
    ASSERT_EQ (run.code, 0) << run.output;
    EXPECT_NE (run.output.find ("silence after"), std::string::npos) << run.output;
    const auto out = readAudio (f.out);
    // This window lies inside the 1.0 to 1.2 s of burst that the short key contains.
    EXPECT_LT (rmsDb (out[0], 1.05, 1.15), -27.0) << "the key's part that exists";
    EXPECT_NEAR (rmsDb (out[0], 1.5, 2.9), -23.0, 0.2) << "silence after its end: the programme left alone";
    const auto entry = fileEntry (readJson (json), 0);
    EXPECT_TRUE ((bool) entry["key"]["silence_after_end"]);
    EXPECT_NEAR ((double) entry["key"]["duration_s"], 1.2, 1.0e-3);
}

TEST (RenderKey, AKeyAtAnotherRateIsRefusedClearly)
{
    Files f (3.0, 44100.0);
    const auto run = render ({ f.in.getFullPathName().toStdString(), f.out.getFullPathName().toStdString(), "--key",
                               f.key.getFullPathName().toStdString() });
    EXPECT_NE (run.code, 0);
    EXPECT_NE (run.output.find ("a key must have the input's rate"), std::string::npos) << run.output;
    // A refused key must leave no output file behind.
    EXPECT_FALSE (f.out.existsAsFile());
}
