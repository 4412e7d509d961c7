#include "engine/KWeighting.h"
#include "engine/LoudnessMeter.h"
#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

TEST (LoudnessMeterTest, SumsNeverGoNegativeAfterLoudThenSilence)
{
    LoudnessMeter meter;
    meter.prepare (8000.0);
    EXPECT_EQ (meter.getWindow(), 24000);
    juce::AudioBuffer<double> block (2, 400);
    juce::Random random (11);
    for (int b = 0; b < 200; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 400; ++i)
                block.setSample (ch, i, b < 60 ? (random.nextDouble() * 2.0 - 1.0) * 0.99 : 0.0);
        meter.process (block, 2, 400);
        ASSERT_GE (meter.getRunningSum (0), 0.0);
        ASSERT_GE (meter.getRunningSum (1), 0.0);
        ASSERT_FALSE (std::isnan (block.getSample (0, 399)));
    }
    EXPECT_EQ (block.getSample (0, 399), 0.0);
}

namespace
{
// Programme-like material: noise bursts of varying length and level with gaps between them, and
// a sustained part; stereo with the channels at different levels.
juce::AudioBuffer<double> burstyProgramme (double rate, double seconds)
{
    const int n = static_cast<int> (rate * seconds);
    juce::AudioBuffer<double> x (2, n);
    juce::Random random (29);
    double level = 0.3;
    int left = 0;
    bool on = true;
    for (int i = 0; i < n; ++i)
    {
        if (--left <= 0)
        {
            on = ! on || random.nextInt (4) == 0;
            left = static_cast<int> (rate * (0.02 + 0.4 * random.nextDouble()));
            level = std::pow (10.0, -random.nextDouble() * 2.0); // 0 to -40 dB
        }
        const double s = on ? level * (random.nextDouble() * 2.0 - 1.0) : 0.0;
        x.setSample (0, i, s);
        x.setSample (1, i, 0.5 * s + (i > n / 2 ? 0.2 * std::sin (0.05 * i) : 0.0));
    }
    return x;
}

// The exact sliding mean square over the window, of the same K-weighted signal, per sample.
std::vector<double> exactWindow (const juce::AudioBuffer<double>& x, int channel, double rate, int window)
{
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    juce::dsp::IIR::Filter<double> hp (Coefficients::makeHighPass (rate, 38.0, 0.5));
    juce::dsp::IIR::Filter<double> shelf (Coefficients::makeHighShelf (rate, 1500.0, 1.0 / std::sqrt (2.0), std::pow (10.0, 0.2022)));
    std::vector<double> squares ((size_t) x.getNumSamples()), out ((size_t) x.getNumSamples());
    double sum = 0.0;
    for (int i = 0; i < x.getNumSamples(); ++i)
    {
        const double y = shelf.processSample (hp.processSample (x.getSample (channel, i)));
        squares[(size_t) i] = y * y;
        sum += squares[(size_t) i] - (i >= window ? squares[(size_t) (i - window)] : 0.0);
        out[(size_t) i] = std::max (sum, 0.0) / window;
    }
    return out;
}
} // namespace

// The window is kept as segment energies, not samples: on programme, sample by sample and at any
// block size, its level stays within 0.05 dB of the exact sliding window (where that is above
// -70 dB), and its block means agree with the exact ones just as closely.
TEST (LoudnessMeterTest, SegmentedWindowFollowsTheExactSlidingWindow)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int block : { 64, 512, 1000 })
        {
            const auto programme = burstyProgramme (rate, 9.0);
            LoudnessMeter meter;
            meter.prepare (rate);
            ASSERT_EQ (meter.getWindow(), static_cast<int> (rate * 3.0));
            const auto exact0 = exactWindow (programme, 0, rate, meter.getWindow());
            const auto exact1 = exactWindow (programme, 1, rate, meter.getWindow());

            auto written = programme;
            auto copy = programme;
            LoudnessMeter blockMeter;
            blockMeter.prepare (rate);
            double worst = 0.0, worstBlock = 0.0;
            for (int start = 0; start < programme.getNumSamples(); start += block)
            {
                const int n = juce::jmin (block, programme.getNumSamples() - start);
                juce::AudioBuffer<double> part (written.getArrayOfWritePointers(), 2, start, n);
                meter.process (part, 2, n);
                juce::AudioBuffer<double> part2 (copy.getArrayOfWritePointers(), 2, start, n);
                const double meanSquare = blockMeter.processMeanSquare (part2, 2, n);
                double exactMean = 0.0;
                for (int i = start; i < start + n; ++i)
                {
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        const double e = (ch == 0 ? exact0 : exact1)[(size_t) i];
                        const double got = written.getSample (ch, i);
                        if (e > 1.0e-7)
                            worst = std::max (worst, std::abs (20.0 * std::log10 (got) - 10.0 * std::log10 (e)));
                    }
                    exactMean += (exact0[(size_t) i] + exact1[(size_t) i]) / n;
                }
                if (exactMean > 1.0e-7)
                    worstBlock = std::max (worstBlock, std::abs (10.0 * std::log10 (meanSquare / exactMean)));
            }
            EXPECT_LT (worst, 0.05) << rate << " Hz, blocks of " << block;
            EXPECT_LT (worstBlock, 0.05) << rate << " Hz, blocks of " << block;
        }
}

// Auto gain reads the window's sum as the energy since its last clear: within the first three
// seconds that is exact, whatever the block boundaries, up to the single precision in which
// closed segments are kept (a relative 1.2e-7, a millionth of a dB).
TEST (LoudnessMeterTest, SumSinceAClearIsExactWithinTheWindow)
{
    const double rate = 48000.0;
    const auto programme = burstyProgramme (rate, 2.5);
    // Auto gain's meters are cut into a third of the segments: the same window, the same sums.
    for (const int limit : { LoudnessMeter::maxSegments, LoudnessMeter::maxSegments / 3 })
    {
        LoudnessMeter meter;
        meter.prepare (rate, limit);
        EXPECT_EQ (meter.getWindow(), 144000);
        EXPECT_EQ (meter.getSegmentLength(), 144000 / limit);
        const auto exact = exactWindow (programme, 0, rate, meter.getWindow());
        auto x = programme;
        for (int start = 0, block = 1; start < x.getNumSamples(); start += block, block = block * 3 % 997 + 1)
        {
            const int n = juce::jmin (block, x.getNumSamples() - start);
            juce::AudioBuffer<double> part (x.getArrayOfWritePointers(), 2, start, n);
            meter.processMeanSquare (part, 2, n);
            const double e = exact[(size_t) (start + n - 1)];
            ASSERT_NEAR (meter.getRunningSum (0), e, 1.2e-7 * e + 1.0e-18) << start << ", " << limit << " segments";
        }
    }
}

// The meters' K-weighting runs eight segments side by side, each from rest and then set right, and
// what is left two samples a step (the second written in terms of the state before the first); or
// only the latter. Each run's sums and the state it leaves agree with the sections run one sample
// at a time to rounding, for runs of every length modulo eight and
// two following one another (whole pieces of eight segments, fewer segments, a few samples over),
// mono or stereo, on float or double samples; float samples that are not finite count as silence.
// Rounding: a relative 1e-12 of the sums two samples a step. Segments set right from their starting
// history cancel more (the high-pass's double pole near 1 weighs its two last outputs by about 9 and
// -8 over a segment), so their bound is a relative 1e-11: a tenth of a billionth of a dB.
TEST (LoudnessMeterTest, KWeightingMatchesSampleBySample)
{
    const double rate = 48000.0;
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    const auto hpCoefficients = Coefficients::makeHighPass (rate, 38.0, 0.5);
    const auto shelfCoefficients = Coefficients::makeHighShelf (rate, 1500.0, 1.0 / std::sqrt (2.0), std::pow (10.0, 0.2022));
    const auto programme = burstyProgramme (rate, 0.2);
    const double scale = 0.25;

    for (const bool segmented : { true, false })
    for (const bool stereo : { true, false })
        for (const bool floats : { true, false })
        {
            DirectBiquad<double> highPass[2], shelf[2], oneHighPass[2], oneShelf[2];
            for (auto* f : { &highPass[0], &highPass[1], &oneHighPass[0], &oneHighPass[1] })
                f->setCoefficients (hpCoefficients->getRawCoefficients());
            for (auto* f : { &shelf[0], &shelf[1], &oneShelf[0], &oneShelf[1] })
                f->setCoefficients (shelfCoefficients->getRawCoefficients());

            std::vector<float> f0, f1;
            for (int i = 0; i < programme.getNumSamples(); ++i)
            {
                f0.push_back (static_cast<float> (programme.getSample (0, i)));
                f1.push_back (static_cast<float> (programme.getSample (1, i)));
            }
            f0[5] = std::numeric_limits<float>::quiet_NaN();
            f1[200] = std::numeric_limits<float>::infinity();
            auto sampleAt = [&] (int ch, int i)
            {
                if (ch == 1 && ! stereo)
                    return 0.0;
                if (! floats)
                    return programme.getSample (ch, i);
                const float x = (ch == 0 ? f0 : f1)[(size_t) i];
                return std::isfinite (x) ? static_cast<double> (x) : 0.0;
            };

            const auto fromRest = SegmentedSections::makeFromRest (highPass[0].a1, highPass[0].a2, shelf[0]);
            const double tolerance = segmented ? 1.0e-10 : 1.0e-12;
            const KWeighting::Channels sections { highPass, shelf, segmented ? &fromRest : nullptr };
            int start = 0;
            for (const int run : { 1, 2, 7, 160, 3, 64, 1, 1000, 8, 9, 63, 17, 130 })
            {
                std::vector<double> squares[2] { std::vector<double> ((size_t) run), std::vector<double> ((size_t) run) };
                if (floats)
                    KWeighting::squares (f0.data(), stereo ? f1.data() : nullptr, start, run, sections, scale, squares[0].data(),
                                         squares[1].data());
                else
                    KWeighting::squares (programme.getReadPointer (0), stereo ? programme.getReadPointer (1) : nullptr, start, run,
                                         sections, scale, squares[0].data(), squares[1].data());
                for (int ch = 0; ch < 2; ++ch)
                {
                    std::vector<double> expected;
                    for (int i = 0; i < run; ++i)
                    {
                        const double y = oneShelf[ch].process (oneHighPass[ch].process (sampleAt (ch, start + i)));
                        expected.push_back (y * y * scale);
                    }
                    double worst = 0.0;
                    for (int i = 0; i < run; ++i)
                        worst = std::max (worst, std::abs (squares[ch][(size_t) i] - expected[(size_t) i]));
                    const double sum = std::accumulate (squares[ch].begin(), squares[ch].end(), 0.0);
                    const double expectedSum = std::accumulate (expected.begin(), expected.end(), 0.0);
                    const auto where = ::testing::Message() << (segmented ? "segments, " : "pairs, ") << (stereo ? "stereo" : "mono")
                                                            << (floats ? " floats" : " doubles")
                                                            << ", run of " << run << ", channel " << ch;
                    EXPECT_LE (worst, tolerance * scale) << where;
                    EXPECT_NEAR (sum, expectedSum, tolerance * expectedSum) << where;
                    // The outputs it continues from, against samples of up to full scale.
                    EXPECT_NEAR (shelf[ch].y1, oneShelf[ch].y1, tolerance) << where;
                    EXPECT_NEAR (shelf[ch].y2, oneShelf[ch].y2, tolerance) << where;
                    EXPECT_EQ (highPass[ch].x1, oneHighPass[ch].x1) << where;
                    EXPECT_EQ (highPass[ch].x2, oneHighPass[ch].x2) << where;
                }
                start += run;
            }
        }
}
