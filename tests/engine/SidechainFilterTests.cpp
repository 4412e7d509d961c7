#include "engine/SidechainFilter.h"
#include "support/DetectorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (SidechainFilterTest, DcIsRemovedInEveryMode)
{
    for (int mode : { 0, 1, 2 })
    {
        SidechainFilter f;
        f.setCutoff (60.0f);
        f.prepare (48000.0);
        auto d = preparedDetector (mode, 48000.0);
        std::vector<float> x (48000, 0.5f);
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
    auto levelThrough = [] (float cutoff)
    {
        SidechainFilter f;
        f.setCutoff (cutoff);
        f.prepare (48000.0);
        auto x = TestSignals::sineSamples (48000.0, 50.0, 96000);
        f.process (x.data(), (int) x.size());
        float peak = 0.0f;
        for (size_t i = 48000; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        return 20.0f * std::log10 (peak);
    };
    EXPECT_NEAR (levelThrough (20.0f), 0.0f, 0.5f);
    EXPECT_NEAR (levelThrough (200.0f), -24.0f, 1.5f);
}

TEST (SidechainFilterTest, StableAtLowSampleRates)
{
    for (double rate : { 8000.0, 22050.0, 32000.0, 40000.0 })
    {
        SidechainFilter f;
        f.setCutoff (250.0f);
        f.prepare (rate);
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

// Two filters run on one signal as one pass give each exactly what running it alone gives, sample
// for sample, including the state each is left in (the next block continues from it).
TEST (SidechainFilterTest, PairIsBitIdenticalToEachAlone)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SidechainFilter a, b, aloneA, aloneB;
        a.setCutoff (250.0f);
        aloneA.setCutoff (250.0f);
        b.setCutoff (20.0f);
        aloneB.setCutoff (20.0f);
        for (auto* f : { &a, &b, &aloneA, &aloneB })
            f->prepare (rate);

        juce::Random random (5);
        std::vector<float> xa (300), xb (300, -5.0f), ya, yb;
        for (int block = 0; block < 20; ++block)
        {
            const int n = 1 + random.nextInt (299);
            for (int i = 0; i < n; ++i)
                xa[(size_t) i] = random.nextFloat() * 2.0f - 1.0f + (block == 3 ? 0.7f : 0.0f);
            ya = xa;
            yb = xa;
            SidechainFilter::processPair (a, xa.data(), b, xb.data(), n);
            aloneA.process (ya.data(), n);
            aloneB.process (yb.data(), n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (xa[(size_t) i], ya[(size_t) i]) << rate << " block " << block << " sample " << i;
                ASSERT_EQ (xb[(size_t) i], yb[(size_t) i]) << rate << " block " << block << " sample " << i;
            }
        }
    }
}

// Whole segments of eight samples run side by side, each from rest and then set right by the
// response to the history it really starts from. Sample for sample the output agrees with the two
// stages run one sample at a time (in double, narrowed) to within a float rounding or two, across
// blocks of every length modulo eight, at an LF bias whose poles lie close to 1.
TEST (SidechainFilterTest, SegmentsMatchTheStagesRunStepByStep)
{
    for (const double rate : { 44100.0, 192000.0 })
    {
        SidechainFilter f;
        f.setCutoff (20.0f);
        f.prepare (rate);
        auto highPass = f.highPassStage();
        auto lowPass = f.lowPassStage();

        juce::Random random (11);
        std::vector<float> x (700);
        float worst = 0.0f;
        for (int block = 0; block < 60; ++block)
        {
            const int n = 1 + random.nextInt (699);
            for (int i = 0; i < n; ++i)
                x[(size_t) i] = 0.9f * std::sin (0.001f * (float) (block * 700 + i)) + 0.1f * (random.nextFloat() - 0.5f);
            std::vector<float> expected (x.begin(), x.begin() + n);
            for (auto& v : expected)
                v = static_cast<float> (lowPass.process (highPass.process (static_cast<double> (v))));
            f.process (x.data(), n);
            for (int i = 0; i < n; ++i)
                worst = std::max (worst, std::abs (x[(size_t) i] - expected[(size_t) i]));
        }
        EXPECT_LE (worst, 2.5e-7f) << rate;
        EXPECT_NEAR (f.lowPassStage().y1, lowPass.y1, 1.0e-9) << rate;
    }
}

// A filter whose cut-offs stay as prepared shares its table with every such filter in the process;
// at each rate and cut-off it filters exactly as a filter with its own table.
TEST (SidechainFilterTest, FixedFiltersShareTablesThatFitThem)
{
    struct Case { double rate; float cutoff; };
    for (const Case c : { Case { 44100.0, 20.0f }, Case { 96000.0, 20.0f }, Case { 44100.0, 150.0f } })
    {
        SidechainFilter fixed, own;
        fixed.setCutoff (c.cutoff);
        own.setCutoff (c.cutoff);
        fixed.prepare (c.rate, true);
        own.prepare (c.rate);

        juce::Random random (3);
        std::vector<float> x (256), y;
        for (int block = 0; block < 8; ++block)
        {
            for (auto& v : x)
                v = random.nextFloat() - 0.5f;
            y = x;
            fixed.process (x.data(), 256);
            own.process (y.data(), 256);
            ASSERT_EQ (x, y) << c.rate << " Hz, cut-off " << c.cutoff;
        }
    }
}
