#include "support/EngineFixture.h"
#include "support/Goertzel.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
float peakOf (const juce::AudioBuffer<float>& b, int from, int to)
{
    float p = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = from; i < to; ++i)
            p = std::max (p, std::abs (b.getSample (ch, i)));
    return p;
}

bool allFinite (const juce::AudioBuffer<float>& b, int from, int to)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = from; i < to; ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}
} // namespace

TEST (EngineDynamics, LoudSineIsHeldDownAndQuietSineLifted)
{
    // Default settings: target -12 dB at 4:1 with a 24 dB knee, upward 2:1 below -24 dB, floor -58 dB.
    auto render = [] (float amplitude)
    {
        auto engine = makeDefaultEngine();
        engine->set (EngineSetting::lookahead, 5.1f);
        engine->prepare (48000.0, 512);
        auto buffer = TestSignals::sine (2, 48000, 48000.0, 1000.0, amplitude);
        processInBlocks (*engine, buffer, 512);
        return 20.0f * std::log10 (peakOf (buffer, 40000, 48000) / amplitude);
    };

    // Full scale: the Peak level sits just under 0 dB, inside the top of the 24 dB knee, about
    // 9 dB of reduction.
    EXPECT_NEAR (render (1.0f), -8.9f, 0.5f);
    // -40 dBFS: 16 dB under the upward threshold at 2:1, lifted by 8 dB.
    EXPECT_NEAR (render (0.01f), 8.0f, 0.5f);
    // -50 dBFS (-53 dB RMS): the curve asks for 13 dB, but the boost is at most the level's
    // distance above the floor, 5 dB.
    EXPECT_NEAR (render (0.00316228f), 5.0f, 0.5f);
    // -62 dBFS lies under the -58 dB floor: not lifted at all.
    EXPECT_NEAR (render (0.000794f), 0.0f, 0.05f);
    // -18 dBFS lies where both knees overlap: a little reduction, a little lift.
    EXPECT_NEAR (render (0.125893f), 0.0f, 2.5f);
}

TEST (EngineDynamics, MonoAndIdenticalStereoGetTheSameGain)
{
    auto render = [] (int channels)
    {
        auto engine = makeDefaultEngine();
        engine->prepare (44100.0, 256);
        auto buffer = TestSignals::sine (channels, 8192, 44100.0, 440.0, 0.9f);
        processInBlocks (*engine, buffer, 256);
        return buffer;
    };
    const auto mono = render (1), stereo = render (2);
    for (int i = 0; i < 8192; ++i)
    {
        ASSERT_EQ (stereo.getSample (0, i), mono.getSample (0, i));
        ASSERT_EQ (stereo.getSample (1, i), mono.getSample (0, i));
    }
}

TEST (EngineDynamics, OneSilentChannelStillGetsTheLinkedGain)
{
    auto engine = makeDefaultEngine();
    engine->prepare (48000.0, 512);
    auto buffer = TestSignals::make (2, 9600, [] (int ch, int i)
                                     { return ch == 0 ? 0.9f * (float) std::sin (0.1 * i) : 0.0f; });
    buffer.setSample (1, 9000, 0.5f); // a probe on the quiet channel
    processInBlocks (*engine, buffer, 512);
    // The probe came out with the same gain the loud channel had at that sample.
    const float probeGain = buffer.getSample (1, 9000) / 0.5f;
    const float loudGain = buffer.getSample (0, 9000) / (0.9f * (float) std::sin (0.1 * 9000));
    EXPECT_NEAR (probeGain, loudGain, 1e-4f);
    EXPECT_LT (probeGain, 0.9f);
}

struct NonFiniteCase { int detectorMode; int oversampling; float bad; };
class EngineNonFinite : public ::testing::TestWithParam<NonFiniteCase> {};

TEST_P (EngineNonFinite, RecoversOnceTheInputIsFiniteAgain)
{
    const auto c = GetParam();
    auto render = [&] (bool poison)
    {
        auto engine = makeDefaultEngine();
        engine->set (EngineSetting::detectorMode, static_cast<float> (c.detectorMode));
        engine->set (EngineSetting::oversampling, static_cast<float> (c.oversampling));
        engine->set (EngineSetting::lookahead, 5.1f);
        engine->set (EngineSetting::clipMode, 1.0f); // soft
        engine->prepare (48000.0, 256);
        auto buffer = TestSignals::sine (2, 24000, 48000.0, 300.0, 0.5f);
        if (poison)
            for (int i = 2000; i < 2300; ++i)
                buffer.setSample (i % 2, i, c.bad);
        processInBlocks (*engine, buffer, 256);
        return buffer;
    };

    const auto clean = render (false), poisoned = render (true);
    EXPECT_TRUE (allFinite (clean, 0, 24000));
    EXPECT_TRUE (allFinite (poisoned, 0, 2000)) << "nothing before the bad samples is touched";
    // Past the bad samples, the latency and one 50 ms detector window, the output is finite
    // and the same as if nothing had happened.
    const int settled = 2300 + 1200 + 2400 + 2400;
    EXPECT_TRUE (allFinite (poisoned, settled, 24000));
    for (int i = settled; i < 24000; i += 7)
        ASSERT_NEAR (poisoned.getSample (0, i), clean.getSample (0, i), 1e-3f) << i;
}

INSTANTIATE_TEST_SUITE_P (ModesAndFactors, EngineNonFinite,
                          ::testing::Values (NonFiniteCase { 0, 0, std::numeric_limits<float>::quiet_NaN() },
                                             NonFiniteCase { 1, 0, std::numeric_limits<float>::infinity() },
                                             NonFiniteCase { 2, 0, std::numeric_limits<float>::quiet_NaN() },
                                             NonFiniteCase { 0, 1, -std::numeric_limits<float>::infinity() },
                                             NonFiniteCase { 1, 2, std::numeric_limits<float>::quiet_NaN() },
                                             NonFiniteCase { 2, 3, std::numeric_limits<float>::infinity() },
                                             NonFiniteCase { 1, 3, std::numeric_limits<float>::quiet_NaN() },
                                             NonFiniteCase { 2, 1, -std::numeric_limits<float>::quiet_NaN() }),
                          [] (const auto& testCase)
                          {
                              return "mode" + std::to_string (testCase.param.detectorMode) + "_os" + std::to_string (testCase.param.oversampling)
                                     + "_case" + std::to_string (testCase.index);
                          });

TEST (EngineDynamics, HalfMixWithOversamplingGivesOnePeak)
{
    for (int choice : { 1, 2, 3 })
    {
        auto engine = makeDefaultEngine();
        makeDynamicsNeutral (*engine);
        engine->set (EngineSetting::oversampling, static_cast<float> (choice));
        engine->set (EngineSetting::lookahead, 0.0f);
        engine->set (EngineSetting::mix, 0.5f);
        engine->prepare (48000.0, 256);
        const int latency = engine->reportedLatencyFor (0.0f, choice, 48000.0);
        EXPECT_EQ (latency, 240);

        auto buffer = TestSignals::impulse (2, 2048, 100, 0.5f);
        processInBlocks (*engine, buffer, 256);
        EXPECT_EQ (TestSignals::peakIndex (buffer), 100 + latency) << choice;
        // Wet and dry add up in the same sample: nearly the full height, and nothing else close.
        EXPECT_GT (buffer.getSample (0, 100 + latency), 0.4f) << choice;
        for (int i = 0; i < 2048; ++i)
        {
            if (std::abs (i - (100 + latency)) > 40)
            {
                ASSERT_LT (std::abs (buffer.getSample (0, i)), 0.05f) << choice << " at " << i;
            }
        }
    }
}

TEST (EngineDynamics, HigherOversamplingAliasesLess)
{
    // A hard-clipped 7 kHz sine: its harmonics above Nyquist fold back between the harmonics.
    // (Its third harmonic stays clear of the down-sampling filters' transition band.)
    const int n = 4096, bin = 597; // 6996.1 Hz at 48 kHz, on an exact DFT bin
    auto aliasing = [&] (int choice)
    {
        auto engine = makeDefaultEngine();
        makeDynamicsNeutral (*engine);
        engine->set (EngineSetting::oversampling, static_cast<float> (choice));
        engine->set (EngineSetting::lookahead, 0.0f);
        engine->set (EngineSetting::clipMode, 2.0f); // hard
        engine->prepare (48000.0, 512);
        auto buffer = TestSignals::sine (1, 4 * n, 48000.0, 48000.0 * bin / n, 4.0f);
        processInBlocks (*engine, buffer, 512);
        return inharmonicRatioDb (buffer.getReadPointer (0, 3 * n), n, bin);
    };

    const double off = aliasing (0), x2 = aliasing (1), x4 = aliasing (2), x8 = aliasing (3);
    std::printf ("inharmonic energy: off %.1f dB, 2x %.1f dB, 4x %.1f dB, 8x %.1f dB\n", off, x2, x4, x8);
    EXPECT_LT (x2, off - 3.0);
    EXPECT_LT (x4, x2 - 3.0);
    EXPECT_LT (x8, x4 - 3.0);
}

TEST (EngineDynamics, OffWithUnityGainsIsBitExact)
{
    auto engine = makeDefaultEngine();
    makeDynamicsNeutral (*engine);
    engine->set (EngineSetting::clipMode, 0.0f);
    engine->prepare (96000.0, 300);
    EXPECT_TRUE (passesRampUnchanged (*engine, 3000, 300));
}

// Around the floor, in every detector: nothing at or below it is lifted, and above it the boost
// is at most the level's distance above it, so a level passing through the floor never moves the
// output more than twice as far as the input.
TEST (EngineDynamics, TheFloorMeansTheSameRmsLevelInEveryDetector)
{
    constexpr float floorDb = -58.0f;
    for (int mode : { 0, 1, 2 })
        for (float aboveFloor : { -6.0f, -1.0f, 2.0f, 5.0f, 10.0f, 20.0f })
        {
            auto engine = makeDefaultEngine();
            engine->set (EngineSetting::detectorMode, static_cast<float> (mode));
            engine->set (EngineSetting::upwardFloor, floorDb);
            engine->prepare (48000.0, 512);
            // White noise: its peaks sit some 12 dB above its RMS level.
            juce::AudioBuffer<float> buffer (2, 2 * 48000);
            juce::Random random (1);
            const float rms = std::pow (10.0f, (floorDb + aboveFloor) / 20.0f);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (0, i, rms * std::sqrt (3.0f) * (random.nextFloat() * 2.0f - 1.0f));
            buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
            const auto input = buffer;
            processInBlocks (*engine, buffer, 512);

            double in = 0.0, out = 0.0;
            for (int i = 48000; i < buffer.getNumSamples(); ++i)
                in += (double) input.getSample (0, i) * input.getSample (0, i), out += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
            const double lift = 10.0 * std::log10 (out / in);
            const double allowed = juce::jmax (0.0f, aboveFloor) + 0.5;
            EXPECT_LE (lift, allowed) << "detector " << mode << ", " << aboveFloor << " dB above the floor";
            if (mode == 0 && aboveFloor >= 5.0f && aboveFloor <= 10.0f) // where the curve asks for more than the floor allows
            {
                EXPECT_GE (lift, aboveFloor * 0.5) << "programme above the floor is still lifted";
            }
        }
}
