/*
 * Tests the level detector and the sidechain filter, both of which overwrite a float array in
 * place. The detector's mode is set before prepare, or changed later through configure, and it
 * decides the window length. Signals are fed in blocks, then the tests check window and
 * coefficient figures, steady levels per mode, peak decay, a restart on mode change and the
 * running sum's sign. The filter tests check DC removal ahead of the detector, the bass slope and
 * stability at low rates.
 */
#include "engine/LevelDetector.h"
#include "engine/SidechainFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> sine (double rate, double hz, int n, float amplitude = 1.0f)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
    return x;
}

// Mode goes in before prepare because the window depends on it: at 44.1 kHz rms gives 662 and loud
// gives 2205.
LevelDetector prepared (int mode, double rate, int block = 512)
{
    LevelDetector d;
    d.mode = mode;
    d.prepare (rate, block);
    return d;
}

void runInBlocks (LevelDetector& d, std::vector<float>& x, int block = 512)
{
    // The last chunk may be short. For example, 9600 samples in 512-sample blocks make 18 full
    // blocks and a 384-sample tail.
    for (int start = 0; start < (int) x.size(); start += block)
        d.process (x.data() + start, juce::jmin (block, (int) x.size() - start));
}
} // namespace

TEST (LevelDetector, WindowsAndCoefficients)
{
    auto rms = prepared (LevelDetector::rms, 44100.0);
    // 4410 is 100 ms at 44.1 kHz and 662 is 15 ms (661.5 rounded up). The coefficient exp(-1/441)
    // is a 10 ms time constant. At 48 kHz the same spans give 720 and 4800, and loud's 2205 is 50
    // ms.
    EXPECT_EQ (rms.getHistoryLength(), 4410);
    EXPECT_EQ (rms.getWindow(), 662);
    EXPECT_FLOAT_EQ (rms.getPeakCoefficient(), (float) std::exp (-1.0 / 441.0));
    auto loud = prepared (LevelDetector::loud, 44100.0);
    EXPECT_EQ (loud.getWindow(), 2205);
    auto atFortyEight = prepared (LevelDetector::rms, 48000.0);
    EXPECT_EQ (atFortyEight.getWindow(), 720);
    EXPECT_EQ (atFortyEight.getHistoryLength(), 4800);
}

TEST (LevelDetector, SineLevelsPerMode)
{
    const double rate = 48000.0;
    {
        auto d = prepared (LevelDetector::rms, rate);
        auto x = sine (rate, 1000.0, 9600);
        runInBlocks (d, x);
        // A unit sine has an RMS of 1/√2 ≈ 0.7071, and 9600 samples (200 ms) fill the 15 ms window
        // many times over.
        EXPECT_NEAR (x.back(), 0.7071f, 0.003f);
    }
    {
        auto d = prepared (LevelDetector::peak, rate);
        auto x = sine (rate, 1000.0, 4800);
        runInBlocks (d, x);
        float lo = 1.0f, hi = 0.0f;
        // The last 48 samples are one 1 kHz period. Between peaks the envelope decays with a
        // 480-sample constant, and exp(-48/480) ≈ 0.905 bounds how far it can fall.
        for (size_t i = 4800 - 48; i < 4800; ++i)
        {
            lo = std::min (lo, x[i]);
            hi = std::max (hi, x[i]);
        }
        EXPECT_NEAR (hi, 1.0f, 0.002f);
        EXPECT_GT (lo, 0.90f);
        EXPECT_LT (lo, 0.96f);
    }
    {
        // 20 log10 of the LOUD level is the K-weighted loudness + 0.691: a full-scale 1 kHz sine
        // reads -3.01 LUFS, so the level is 10^((-3.01 + 0.691) / 20).
        auto d = prepared (LevelDetector::loud, rate);
        auto x = sine (rate, 1000.0, 19200);
        runInBlocks (d, x);
        EXPECT_NEAR (20.0f * std::log10 (x.back()), -3.01f + 0.691f, 0.1f);
    }
}

TEST (LevelDetector, PeakImpulseDecaysWithTheTenMillisecondConstant)
{
    auto d = prepared (LevelDetector::peak, 44100.0);
    std::vector<float> x (1000, 0.0f);
    x[10] = 1.0f;
    d.process (x.data(), 1000);
    EXPECT_FLOAT_EQ (x[10], 1.0f);
    // For n samples after the impulse the level is c^n. For n = 441 that gives 1/e ≈ 0.368.
    const double c = std::exp (-1.0 / 441.0);
    for (int n : { 1, 10, 441, 900 })
        EXPECT_NEAR (x[(size_t) (10 + n)], std::pow (c, n), 1e-4) << n;
}

TEST (LevelDetector, ModeChangeRestartsTheWindowFromSilence)
{
    auto d = prepared (LevelDetector::rms, 48000.0);
    std::vector<float> x (4800, 0.5f);
    runInBlocks (d, x);
    EXPECT_NEAR (x.back(), 0.5f, 1e-4f);

    // A mode change without a new prepare needs configure, which here also resizes the window from
    // 720 to 2400 samples.
    d.mode = LevelDetector::loud;
    d.configure();
    std::vector<float> y (4800, 0.5f);
    runInBlocks (d, y);
    // The K-weighted copy of a constant settles towards 0; the running sum starts from an empty
    // ring, so the first output is far below the old level.
    EXPECT_LT (y[0], 0.1f);
    EXPECT_GT (y[100], y[0]);
    EXPECT_EQ (d.getWindow(), 2400);
}

TEST (LevelDetector, RunningSumNeverGoesNegative)
{
    auto d = prepared (LevelDetector::rms, 44100.0);
    std::vector<float> x (44100);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = i < 22050 ? (i % 2 ? 0.9f : -0.9f) : 0.0f; // loud, then digital silence
    runInBlocks (d, x, 333);
    EXPECT_GE (d.getRunningSum(), 0.0);
    EXPECT_FALSE (std::isnan (x.back()));
    EXPECT_EQ (x.back(), 0.0f);
}

TEST (SidechainFilterTest, DcIsRemovedInEveryMode)
{
    for (int mode : { 0, 1, 2 })
    {
        SidechainFilter f;
        f.cutoff = 60.0f;
        f.prepare (48000.0);
        auto d = prepared (mode, 48000.0);
        std::vector<float> x (48000, 0.5f);
        // Chained like a sidechain: each 10 ms chunk goes through the 60 Hz filter first, then
        // through the detector.
        for (int start = 0; start < 48000; start += 480)
        {
            f.process (x.data() + start, 480);
            d.process (x.data() + start, 480);
        }
        EXPECT_LT (x.back(), 1e-3f) << mode;
    }
}

TEST (SidechainFilterTest, LfBiasAttenuatesBassBySecondOrderSlope)
{
    // Measures a 50 Hz sine's peak in dB over the second half, after one second of settling.
    auto levelThrough = [] (float cutoff)
    {
        SidechainFilter f;
        f.cutoff = cutoff;
        f.prepare (48000.0);
        auto x = sine (48000.0, 50.0, 96000);
        f.process (x.data(), (int) x.size());
        float peak = 0.0f;
        for (size_t i = 48000; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        return 20.0f * std::log10 (peak);
    };
    EXPECT_NEAR (levelThrough (20.0f), 0.0f, 0.5f);
    // 50 Hz is two octaves under a 200 Hz cutoff, and at 12 dB per octave that gives -24 dB.
    EXPECT_NEAR (levelThrough (200.0f), -24.0f, 1.5f);
}

TEST (SidechainFilterTest, StableAtLowSampleRates)
{
    for (double rate : { 8000.0, 22050.0, 32000.0, 40000.0 })
    {
        SidechainFilter f;
        f.cutoff = 250.0f;
        f.prepare (rate);
        // The effective low-pass cutoff must stay under Nyquist, for example under 4000 Hz at 8
        // kHz.
        EXPECT_LT (f.effectiveLowPassCutoff(), rate / 2.0);
        juce::Random random (3);
        float peak = 0.0f;
        std::vector<float> x (20000);
        for (auto& v : x)
            v = random.nextFloat() * 2.0f - 1.0f;
        f.process (x.data(), (int) x.size());
        for (float v : x)
            peak = std::max (peak, std::abs (v));
        EXPECT_TRUE (std::isfinite (peak)) << rate;
        EXPECT_LT (peak, 4.0f) << rate;
    }
}
