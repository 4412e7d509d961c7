/*
 * Checks LevelDetector's rms, peak and loud modes against worked results: window and history
 * lengths from the sample rate, the steady level of a sine, the peak mode's exponential decay, a
 * restart on mode change, and a running sum that stays at or above zero. process writes the
 * detected level back over its input, so each test reads levels straight from the signal vector.
 * The last three tests demand bit-identical output between processPair or processQuad and single
 * detectors, and between the 100 ms ring and one cut to the longest window.
 */
#include "support/DetectorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Calls process in place on consecutive slices of x, and the last slice is whatever remains: 9600
// samples in blocks of 512 give 18 full blocks and one of 384.
void runInBlocks (LevelDetector& d, std::vector<float>& x, int block = 512)
{
    for (int start = 0; start < (int) x.size(); start += block)
        d.process (x.data() + start, juce::jmin (block, (int) x.size() - start));
}
} // namespace

TEST (LevelDetector, WindowsAndCoefficients)
{
    // At 44.1 kHz the history is 100 ms (4410 samples) and the rms window is 15 ms (661.5, rounded
    // to 662). The peak coefficient exp(-1/441) is a 10 ms time constant, and the loud window is
    // 50 ms.
    auto rms = preparedDetector (LevelDetector::rms, 44100.0);
    EXPECT_EQ (rms.getHistoryLength(), 4410);
    EXPECT_EQ (rms.getWindow(), 662);
    EXPECT_FLOAT_EQ (rms.getPeakCoefficient(), (float) std::exp (-1.0 / 441.0));
    auto loud = preparedDetector (LevelDetector::loud, 44100.0);
    EXPECT_EQ (loud.getWindow(), 2205);
    auto atFortyEight = preparedDetector (LevelDetector::rms, 48000.0);
    EXPECT_EQ (atFortyEight.getWindow(), 720);
    EXPECT_EQ (atFortyEight.getHistoryLength(), 4800);
}

TEST (LevelDetector, SineLevelsPerMode)
{
    const double rate = 48000.0;
    {
        // 9600 samples is 200 ms, far past the 15 ms window, so a full-scale sine has settled at
        // its RMS of 1/sqrt(2).
        auto d = preparedDetector (LevelDetector::rms, rate);
        auto x = TestSignals::sineSamples (rate, 1000.0, 9600);
        runInBlocks (d, x);
        EXPECT_NEAR (x.back(), 0.7071f, 0.003f);
    }
    {
        auto d = preparedDetector (LevelDetector::peak, rate);
        auto x = TestSignals::sineSamples (rate, 1000.0, 4800);
        runInBlocks (d, x);
        // The last 48 samples are one 1 kHz period at 48 kHz: the level's maximum over it is near
        // 1, and its minimum between crests stays within 0.90 to 0.96.
        float lo = 1.0f, hi = 0.0f;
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
        auto d = preparedDetector (LevelDetector::loud, rate);
        auto x = TestSignals::sineSamples (rate, 1000.0, 19200);
        runInBlocks (d, x);
        EXPECT_NEAR (20.0f * std::log10 (x.back()), -3.01f + 0.691f, 0.1f);
    }
}

TEST (LevelDetector, PeakImpulseDecaysWithTheTenMillisecondConstant)
{
    // An impulse of 1 at sample 10 must come out unchanged and then follow c to the power of the
    // samples since; n = 441 gives 1/e.
    auto d = preparedDetector (LevelDetector::peak, 44100.0);
    std::vector<float> x (1000, 0.0f);
    x[10] = 1.0f;
    d.process (x.data(), 1000);
    EXPECT_FLOAT_EQ (x[10], 1.0f);
    const double c = std::exp (-1.0 / 441.0);
    for (int n : { 1, 10, 441, 900 })
        EXPECT_NEAR (x[(size_t) (10 + n)], std::pow (c, n), 1e-4) << n;
}

TEST (LevelDetector, ModeChangeRestartsTheWindowFromSilence)
{
    auto d = preparedDetector (LevelDetector::rms, 48000.0);
    std::vector<float> x (4800, 0.5f);
    runInBlocks (d, x);
    EXPECT_NEAR (x.back(), 0.5f, 1e-4f);

    d.setMode (LevelDetector::loud);
    std::vector<float> y (4800, 0.5f);
    runInBlocks (d, y);
    // The K-weighted copy of a constant settles towards 0; the running sum starts from an empty
    // ring, so the first output is far below the old level.
    EXPECT_LT (y[0], 0.1f);
    EXPECT_GT (y[100], y[0]);
    // Switching to loud also re-derives the window: 50 ms at 48 kHz is 2400 samples.
    EXPECT_EQ (d.getWindow(), 2400);
}

TEST (LevelDetector, RunningSumNeverGoesNegative)
{
    // Half a second at ±0.9 is followed by half a second of zeros. Blocks of 333 don't divide
    // 22050, so silence starts inside a block. Once the window holds only zeros, the level must be
    // exactly 0 and the sum at or above zero.
    auto d = preparedDetector (LevelDetector::rms, 44100.0);
    std::vector<float> x (44100);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = i < 22050 ? (i % 2 ? 0.9f : -0.9f) : 0.0f; // loud, then digital silence
    runInBlocks (d, x, 333);
    EXPECT_GE (d.getRunningSum(), 0.0);
    EXPECT_FALSE (std::isnan (x.back()));
    EXPECT_EQ (x.back(), 0.0f);
}

// Two detectors run as one pass give, in every mode, exactly what each gives alone, across block
// splits and through silence (the window's exact zero).
TEST (LevelDetectorTest, PairIsBitIdenticalToEachAloneInEveryMode)
{
    for (const int mode : { LevelDetector::rms, LevelDetector::peak, LevelDetector::loud })
    {
        LevelDetector a, b, aloneA, aloneB;
        for (auto* d : { &a, &b, &aloneA, &aloneB })
        {
            d->setMode (mode);
            d->prepare (48000.0, 512);
        }
        juce::Random random (17);
        std::vector<float> xa (512), xb (512);
        for (int block = 0; block < 60; ++block)
        {
            // Block lengths run from 1 to 511, and a block whose index mod 7 is below 3 is silent.
            // xb is half of xa plus a small independent term, so the two lanes differ.
            const int n = 1 + random.nextInt (511);
            for (int i = 0; i < n; ++i)
            {
                const float level = block % 7 < 3 ? 0.0f : 0.8f;
                xa[(size_t) i] = level * (random.nextFloat() * 2.0f - 1.0f);
                xb[(size_t) i] = 0.5f * xa[(size_t) i] + level * 0.01f * random.nextFloat();
            }
            auto ya = xa, yb = xb;
            LevelDetector::processPair (a, xa.data(), b, xb.data(), n);
            aloneA.process (ya.data(), n);
            aloneB.process (yb.data(), n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (xa[(size_t) i], ya[(size_t) i]) << "mode " << mode << " block " << block;
                ASSERT_EQ (xb[(size_t) i], yb[(size_t) i]) << "mode " << mode << " block " << block;
            }
        }
        // Besides equal outputs, the running sums carried into later calls must match exactly.
        EXPECT_EQ (a.getRunningSum(), aloneA.getRunningSum());
        EXPECT_EQ (b.getRunningSum(), aloneB.getRunningSum());
    }
}

// Four detectors in one call (two channels' downward and upward detectors) give exactly what each
// gives alone, in every mode, across block splits, silence and level steps.
TEST (LevelDetectorTest, QuadIsBitIdenticalToEachAloneInEveryMode)
{
    for (const int mode : { LevelDetector::rms, LevelDetector::peak, LevelDetector::loud })
    {
        LevelDetector together[4], alone[4];
        for (int k = 0; k < 4; ++k)
            for (auto* d : { &together[k], &alone[k] })
            {
                d->setMode (mode);
                // Odd-indexed detectors get a third argument of true, like the cut ring below, so
                // processQuad mixes both ring lengths in one call.
                d->prepare (48000.0, 512, k % 2 == 1);
            }
        juce::Random random (23);
        std::vector<std::vector<float>> x (4, std::vector<float> (512)), y = x;
        for (int block = 0; block < 60; ++block)
        {
            const int n = 1 + random.nextInt (511);
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < n; ++i)
                    x[(size_t) k][(size_t) i] = (block % 5 == k ? 0.0f : 0.2f * (float) (k + 1)) * (random.nextFloat() * 2.0f - 1.0f);
            y = x;
            LevelDetector* d[4] = { &together[0], &together[1], &together[2], &together[3] };
            float* rows[4] = { x[0].data(), x[1].data(), x[2].data(), x[3].data() };
            LevelDetector::processQuad (d, rows, n);
            for (int k = 0; k < 4; ++k)
            {
                alone[k].process (y[(size_t) k].data(), n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (x[(size_t) k][(size_t) i], y[(size_t) k][(size_t) i]) << "mode " << mode << " detector " << k << " block " << block;
            }
        }
    }
}

// A ring cut to the longest window changes nothing heard: in every mode the detector reads
// exactly as with the 100 ms ring, at rates where the windows round differently.
TEST (LevelDetector, RingCutToTheWindowsReadsTheSame)
{
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 22050.0 })
        for (const int mode : { (int) LevelDetector::rms, (int) LevelDetector::peak, (int) LevelDetector::loud })
        {
            // full uses the fixture's 100 ms ring, while cut keeps only loudWindow's length yet
            // must report the same window.
            auto full = preparedDetector (mode, rate);
            LevelDetector cut;
            cut.setMode (mode);
            cut.prepare (rate, 512, true);
            EXPECT_EQ (cut.getWindow(), full.getWindow()) << rate;
            EXPECT_LT (cut.getHistoryLength(), full.getHistoryLength()) << rate;
            EXPECT_EQ (cut.getHistoryLength(), cut.samplesFor (LevelDetector::loudWindow)) << rate;

            auto x = TestSignals::sineSamples (rate, 997.0, (int) rate / 4);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] *= (i / 1000) % 3 == 0 ? 0.05f : 0.8f;
            auto y = x;
            runInBlocks (full, x);
            runInBlocks (cut, y);
            ASSERT_EQ (x, y) << rate << " Hz, mode " << mode;
        }
}
