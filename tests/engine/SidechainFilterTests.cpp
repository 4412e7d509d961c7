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
        f.cutoff = 60.0f;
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
        f.cutoff = cutoff;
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
        f.cutoff = 250.0f;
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
