#include "support/EngineFixture.h"
#include "support/SecondDifference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// The side-chain's sources and the channels' link: an external key, left/right or mid/side,
// linked by any amount, the linked level hearing both channels, and the two monitors.

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr double twoPi = 6.283185307179586;

float tone (double hz, float dBFS, int i)
{
    return std::pow (10.0f, dBFS / 20.0f) * static_cast<float> (std::sin (twoPi * hz * i / rate));
}

// Processes 'audio' in blocks, with 'key' (any channel count, or none) beside it.
void run (DynamicsEngine& engine, juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>* key = nullptr,
          const std::function<void (int)>& beforeBlock = {})
{
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const int n = juce::jmin (block, audio.getNumSamples() - start);
        if (beforeBlock)
            beforeBlock (start);
        float* channels[2] = { audio.getWritePointer (0, start), audio.getWritePointer (audio.getNumChannels() > 1 ? 1 : 0, start) };
        const float* keys[2] = {};
        if (key != nullptr)
            for (int ch = 0; ch < key->getNumChannels(); ++ch)
                keys[ch] = key->getReadPointer (ch, start);
        engine.process (channels, audio.getNumChannels(), n, key != nullptr ? keys : nullptr, key != nullptr ? key->getNumChannels() : 0);
    }
}

double rms (const juce::AudioBuffer<float>& b, int ch, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += static_cast<double> (b.getSample (ch, i)) * b.getSample (ch, i);
    return std::sqrt (sum / length);
}

// The gain in dB from input to output over [start, start + length) of one channel (no latency:
// the engines here run without lookahead).
double gainDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int ch, int start, int length)
{
    return 20.0 * std::log10 (rms (out, ch, start, length) / rms (in, ch, start, length));
}

std::unique_ptr<DynamicsEngine> engineWith (std::initializer_list<std::pair<EngineSetting, float>> settings)
{
    auto engine = makeDefaultEngine();
    for (const auto& [s, v] : settings)
        engine->set (s, v);
    engine->prepare (rate, block);
    return engine;
}
} // namespace

TEST (Stereo, LinkSetsHowFarEachChannelFollowsTheOther)
{
    const int n = static_cast<int> (rate);
    const auto input = TestSignals::make (2, n, [] (int ch, int i) { return tone (1000.0, ch == 0 ? -6.0f : -40.0f, i); });
    const int from = n / 2, length = n / 2;
    double leftAt[3] {}, rightAt[3] {};
    int index = 0;
    for (const float link : { 1.0f, 0.5f, 0.0f })
    {
        SCOPED_TRACE (link);
        auto engine = engineWith ({ { EngineSetting::link, link } });
        auto out = input;
        run (*engine, out);
        leftAt[index] = gainDb (input, out, 0, from, length);
        rightAt[index] = gainDb (input, out, 1, from, length);
        EXPECT_LT (leftAt[index], -3.0) << "the loud channel is held down at every link";
        ++index;
    }
    EXPECT_NEAR (leftAt[0], rightAt[0], 0.01) << "fully linked: one gain for both";
    EXPECT_GE (rightAt[2], -0.1) << "unlinked: the quiet channel is not pulled down by the loud one";
    EXPECT_LT (rightAt[1], rightAt[2] - 1.0) << "half linked: the quiet channel follows part of the way";
    EXPECT_GT (rightAt[1], rightAt[0] + 1.0);
}

TEST (Stereo, MidSideHoldsDownTheSideAloneWhenUnlinked)
{
    // A quiet mid under a loud side (anti-phase): mid/side unlinked leaves the mid as it came;
    // left/right linked turns both down.
    const int n = static_cast<int> (rate);
    const auto input = TestSignals::make (2, n, [] (int ch, int i)
                                          { return tone (300.0, -30.0f, i) + (ch == 0 ? 1.0f : -1.0f) * tone (1000.0, -6.0f, i); });
    auto midOf = [] (const juce::AudioBuffer<float>& b)
    {
        return TestSignals::make (1, b.getNumSamples(), [&] (int, int i) { return 0.5f * (b.getSample (0, i) + b.getSample (1, i)); });
    };
    auto sideOf = [] (const juce::AudioBuffer<float>& b)
    {
        return TestSignals::make (1, b.getNumSamples(), [&] (int, int i) { return 0.5f * (b.getSample (0, i) - b.getSample (1, i)); });
    };
    const int from = n / 2, length = n / 2;

    auto ms = engineWith ({ { EngineSetting::stereoMode, 1.0f }, { EngineSetting::link, 0.0f }, { EngineSetting::upwardRatio, 1.0f } });
    auto out = input;
    run (*ms, out);
    const auto inMid = midOf (input), outMid = midOf (out);
    for (int i = from; i < n; ++i)
        ASSERT_NEAR (outMid.getSample (0, i), inMid.getSample (0, i), 1.0e-5f) << i;
    EXPECT_LT (gainDb (sideOf (input), sideOf (out), 0, from, length), -3.0);

    auto lr = engineWith ({ { EngineSetting::upwardRatio, 1.0f } });
    auto linked = input;
    run (*lr, linked);
    EXPECT_LT (gainDb (inMid, midOf (linked), 0, from, length), -3.0) << "linked left/right, the mid goes down with the side";
}

// Anti-phase, hard-panned and wide material is heard at its true level by the default linked
// detection; the level of the channels' sum (kept for sessions saved before) misses the first.
TEST (Stereo, DefaultDetectionHearsEveryStereoPictureAtItsTrueLevel)
{
    const int n = static_cast<int> (rate);
    struct Picture { const char* name; std::function<float (int, int)> fn; };
    const Picture pictures[] = {
        { "in phase", [] (int, int i) { return tone (1000.0, -6.0f, i); } },
        { "anti-phase", [] (int ch, int i) { return (ch == 0 ? 1.0f : -0.99f) * tone (1000.0, -6.0f, i); } },
        { "hard-panned", [] (int ch, int i) { return ch == 0 ? tone (1000.0, -6.0f, i) : 0.0f; } },
        { "wide", [] (int ch, int i) { return tone (ch == 0 ? 1000.0 : 1090.0, -6.0f, i); } },
    };
    const int from = n / 2, length = n / 2;
    for (const int detector : { 0, 1, 2 })
    {
        double reference = 0.0;
        for (const auto& picture : pictures)
        {
            SCOPED_TRACE (std::string (picture.name) + ", detector " + std::to_string (detector));
            const auto input = TestSignals::make (2, n, picture.fn);
            auto engine = engineWith ({ { EngineSetting::detectorMode, static_cast<float> (detector) } });
            auto out = input;
            run (*engine, out);
            const double reduction = gainDb (input, out, 0, from, length);
            if (&picture == &pictures[0])
                reference = reduction;
            EXPECT_LT (reduction, -2.0);
            EXPECT_NEAR (reduction, reference, 0.5) << "heard at the level of either channel";

            if (std::string (picture.name) == "anti-phase")
            {
                auto sum = engineWith ({ { EngineSetting::detectorMode, static_cast<float> (detector) }, { EngineSetting::linkedDetection, 2.0f } });
                auto legacy = input;
                run (*sum, legacy);
                EXPECT_GT (gainDb (input, legacy, 0, from, length), -0.5) << "the sum's level cancels";
            }
        }
    }
}

// The mean of the two channels' levels: a hard-panned tone is heard 6 dB down, between the
// loudest channel's level and nothing.
TEST (Stereo, MeanDetectionHearsTheChannelsAverage)
{
    const int n = static_cast<int> (rate);
    const auto panned = TestSignals::make (2, n, [] (int ch, int i) { return ch == 0 ? tone (1000.0, 0.0f, i) : 0.0f; });
    const auto centred = TestSignals::make (2, n, [] (int, int i) { return tone (1000.0, -6.0f, i); });
    auto reductionOf = [&] (const juce::AudioBuffer<float>& input, float mode)
    {
        auto engine = engineWith ({ { EngineSetting::linkedDetection, mode }, { EngineSetting::downwardKnee, 0.0f } });
        auto out = input;
        run (*engine, out);
        return gainDb (input, out, 0, n / 2, n / 2);
    };
    EXPECT_NEAR (reductionOf (panned, 1.0f), reductionOf (centred, 1.0f), 0.3);
    EXPECT_LT (reductionOf (panned, 0.0f), reductionOf (panned, 1.0f) - 3.0);
}

TEST (Key, AnExternalKeyDrivesTheGainAndTheInputNoLonger)
{
    // A steady -20 dBFS programme sits between the thresholds (the knee made hard): left alone.
    // 60 Hz key bursts at 0 dBFS hold it down while they last.
    const int n = 2 * static_cast<int> (rate);
    const auto programme = TestSignals::make (2, n, [] (int, int i) { return tone (1000.0, -20.0f, i); });
    auto burst = [] (int i) { const int ms = static_cast<int> (i * 1000.0 / rate); return (ms % 1000) >= 400 && (ms % 1000) < 700; };
    const auto stereoKey = TestSignals::make (2, n, [&] (int, int i) { return burst (i) ? tone (60.0, 0.0f, i) : 0.0f; });
    const auto monoKey = TestSignals::make (1, n, [&] (int, int i) { return burst (i) ? tone (60.0, 0.0f, i) : 0.0f; });
    const int inBurst = static_cast<int> (1.5 * rate), outOfBurst = static_cast<int> (1.1 * rate), span = static_cast<int> (0.15 * rate);

    for (const auto* key : { &stereoKey, &monoKey })
    {
        SCOPED_TRACE (key->getNumChannels());
        auto external = engineWith ({ { EngineSetting::keySource, 1.0f }, { EngineSetting::downwardKnee, 0.0f }, { EngineSetting::release, 20.0f } });
        auto out = programme;
        run (*external, out, key);
        EXPECT_FALSE (external->feed.keyMissing.load());
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_LT (gainDb (programme, out, ch, inBurst, span), -4.0) << "held down during a burst";
            EXPECT_NEAR (gainDb (programme, out, ch, outOfBurst, span), 0.0, 0.1) << "left alone between bursts";
        }
    }

    // KEY on Internal ignores the key; External without one falls back to the input and says so.
    auto internal = engineWith ({ { EngineSetting::downwardKnee, 0.0f } });
    auto out = programme;
    run (*internal, out, &stereoKey);
    EXPECT_NEAR (gainDb (programme, out, 0, inBurst, span), 0.0, 0.1);
    auto missing = engineWith ({ { EngineSetting::keySource, 1.0f }, { EngineSetting::downwardKnee, 0.0f } });
    out = programme;
    run (*missing, out);
    EXPECT_NEAR (gainDb (programme, out, 0, inBurst, span), 0.0, 0.1);
    EXPECT_TRUE (missing->feed.keyMissing.load());
}

TEST (Key, ASilentKeyLiftsNothingAndTheCeilingKeepsGuardingTheAudio)
{
    const int n = static_cast<int> (rate);
    // Quiet audio with a silent key: the floor sees silence, nothing is lifted.
    const auto quiet = TestSignals::make (2, n, [] (int, int i) { return tone (1000.0, -40.0f, i); });
    const juce::AudioBuffer<float> silentKey = TestSignals::make (2, n, [] (int, int) { return 0.0f; });
    auto engine = engineWith ({ { EngineSetting::keySource, 1.0f } });
    auto out = quiet;
    run (*engine, out, &silentKey);
    EXPECT_NEAR (gainDb (quiet, out, 0, n / 2, n / 2), 0.0, 0.05);

    // Loud audio with a quiet key: the key asks for a lift, the audio's own peaks forbid it.
    const auto loud = TestSignals::make (2, n, [] (int ch, int i) { return tone (440.0, ch == 0 ? -3.0f : -9.0f, i); });
    const auto quietKey = TestSignals::make (2, n, [] (int, int i) { return tone (1000.0, -40.0f, i); });
    auto lifted = engineWith ({ { EngineSetting::keySource, 1.0f }, { EngineSetting::lookahead, 5.1f } });
    out = loud;
    run (*lifted, out, &quietKey);
    for (int ch = 0; ch < 2; ++ch)
    {
        const float inPeak = loud.getMagnitude (ch, 0, n), outPeak = out.getMagnitude (ch, 0, n);
        EXPECT_LE (outPeak, inPeak * 1.001f) << "no sample above its input peak";
    }
}

// KEY GAIN shifts where the key's level crosses the target by its own dB: on a key rising 10 dB a
// second, +6 dB brings the onset 0.6 s earlier.
TEST (Key, KeyGainMovesTheOnsetByItsDecibels)
{
    const int n = 5 * static_cast<int> (rate);
    const auto programme = TestSignals::make (2, n, [] (int, int i) { return tone (1000.0, -20.0f, i); });
    const auto rising = TestSignals::make (1, n, [] (int, int i)
                                           { return tone (200.0, -50.0f + 10.0f * static_cast<float> (i / rate), i); });
    auto onset = [&] (float keyGainDb)
    {
        auto engine = engineWith ({ { EngineSetting::keySource, 1.0f }, { EngineSetting::keyGain, std::pow (10.0f, keyGainDb / 20.0f) },
                                    { EngineSetting::downwardKnee, 0.0f } });
        auto out = programme;
        run (*engine, out, &rising);
        const int window = 480;
        for (int start = 0; start + window <= n; start += window)
            if (gainDb (programme, out, 0, start, window) < -1.0)
                return start / rate;
        return 99.0;
    };
    const double plain = onset (0.0f), boosted = onset (6.0f), cut = onset (-6.0f);
    EXPECT_LT (plain, 4.5);
    EXPECT_NEAR (plain - boosted, 0.6, 0.05);
    EXPECT_NEAR (cut - plain, 0.6, 0.05);
}

// The difference monitor and the processed output add up to the input, aligned to the latency,
// at every oversampling choice and lookahead.
TEST (Monitor, DeltaAndTheProcessedSignalGiveTheInputBack)
{
    const int n = static_cast<int> (rate);
    juce::Random random (3);
    const auto input = TestSignals::make (2, n, [&] (int ch, int i)
                                          {
                                              const float swell = 0.5f + 0.5f * static_cast<float> (std::sin (twoPi * 1.5 * i / rate));
                                              return swell * (tone (ch == 0 ? 220.0 : 330.0, -4.0f, i) + 0.05f * (random.nextFloat() - 0.5f));
                                          });
    for (const int oversampling : { 0, 1, 2, 3 })
        for (const float lookahead : { 0.0f, 5.1f, 20.0f })
        {
            SCOPED_TRACE ("oversampling " + std::to_string (oversampling) + ", lookahead " + std::to_string (lookahead));
            auto render = [&] (int monitor)
            {
                auto engine = makeDefaultEngine();
                engine->set (EngineSetting::oversampling, static_cast<float> (oversampling));
                engine->set (EngineSetting::lookahead, lookahead);
                engine->set (EngineSetting::makeupGain, 2.0f); // the difference leaves makeup out
                engine->set (EngineSetting::monitor, static_cast<float> (monitor));
                engine->prepare (rate, block);
                auto out = input;
                run (*engine, out);
                return std::pair { out, engine->reportedLatencyFor (lookahead, oversampling, rate) };
            };
            const auto [processed, latency] = render (0);
            const auto delta = render (2).first;
            // Once the start has passed the oversampler's filters: oversampled, the first sample
            // after a start reaches the makeup along the gain's interpolation from unity, which the
            // difference leaves out.
            float worst = 0.0f, removed = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = latency + 64; i < n; ++i)
                {
                    const float sum = 0.5f * processed.getSample (ch, i) + delta.getSample (ch, i);
                    worst = juce::jmax (worst, std::abs (sum - input.getSample (ch, i - latency)));
                    removed = juce::jmax (removed, std::abs (delta.getSample (ch, i)));
                }
            EXPECT_LT (worst, 3.2e-5f) << "within -90 dB";
            EXPECT_GT (removed, 0.1f) << "the processing did change the signal";
        }
}

// The key monitor plays the side-chain after KEY GAIN and LF Bias, delayed by the latency.
TEST (Monitor, KeyPlaysTheKeyAsTheDetectorHearsIt)
{
    const int n = static_cast<int> (rate);
    const auto programme = TestSignals::make (2, n, [] (int, int i) { return tone (1000.0, -20.0f, i); });
    const auto key = TestSignals::make (2, n, [] (int ch, int i) { return tone (ch == 0 ? 1000.0 : 1500.0, -20.0f, i) + tone (25.0, -10.0f, i); });
    auto engine = engineWith ({ { EngineSetting::keySource, 1.0f }, { EngineSetting::keyGain, 2.0f }, { EngineSetting::sidechainCutoff, 100.0f },
                                { EngineSetting::lookahead, 5.1f }, { EngineSetting::monitor, 1.0f } });
    const int latency = engine->reportedLatencyFor (5.1f, 0, rate);
    auto out = programme;
    run (*engine, out, &key);
    const int from = n / 2, length = n / 2;
    for (int ch = 0; ch < 2; ++ch)
    {
        const double hz = ch == 0 ? 1000.0 : 1500.0;
        // The key's tone, doubled by KEY GAIN, in step with the key delayed by the latency; its
        // 25 Hz rumble is taken out by LF Bias.
        double correlation = 0.0, power = 0.0;
        for (int i = from; i < from + length; ++i)
        {
            const double reference = 2.0 * tone (hz, -20.0f, i - latency);
            correlation += out.getSample (ch, i) * reference;
            power += reference * reference;
        }
        EXPECT_NEAR (correlation / power, 1.0, 0.05) << ch;
        EXPECT_NEAR (20.0 * std::log10 (rms (out, ch, from, length) / (2.0 * 0.1 / std::sqrt (2.0))), 0.0, 0.5) << "the rumble is gone";
    }
}

// Switching what is heard fades out and back in: no step larger than the tone's own.
TEST (Monitor, SwitchingFadesWithoutAClick)
{
    const int n = 2 * static_cast<int> (rate);
    const auto input = TestSignals::make (2, n, [] (int, int i) { return tone (200.0, -6.0f, i); });
    const auto key = TestSignals::make (2, n, [] (int, int i) { return tone (200.0, -6.0f, i); });
    auto engine = engineWith ({ { EngineSetting::lookahead, 5.1f } });
    auto out = input;
    const int at[] = { 24000, 48000, 72000 };
    const float to[] = { 2.0f, 1.0f, 0.0f };
    run (*engine, out, &key, [&] (int start)
         {
             for (int s = 0; s < 3; ++s)
                 if (start == at[s])
                     engine->set (EngineSetting::monitor, to[s]);
             if (start == 60000)
                 engine->set (EngineSetting::keySource, 1.0f);
         });
    const float ownStep = 2.0f * static_cast<float> (twoPi * 200.0 / rate) * std::pow (10.0f, -6.0f / 20.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 1; i < n; ++i)
            ASSERT_LE (std::abs (out.getSample (ch, i) - out.getSample (ch, i - 1)), ownStep) << ch << " at " << i;
}

// A quiet tone being lifted, and a switch of STEREO or KEY at the bottom of the dip: the detector
// goes on from the levels it had rather than from silence, so the boost does not move after the
// fade-in and the switch sounds as smooth as moving a control (the host's click measure: the largest
// second difference after the switch over the largest in the steady stretches).
TEST (Monitor, RoutingSwitchesOnALiftedToneDoNotClick)
{
    const int n = 2 * static_cast<int> (rate), at = 48 * block;
    const auto input = TestSignals::make (2, n, [] (int, int i) { return tone (997.0, -40.0f, i); });
    const auto key = input;
    const std::pair<EngineSetting, float> switches[] = { { EngineSetting::stereoMode, 1.0f }, { EngineSetting::keySource, 1.0f } };
    for (auto [setting, value] : switches)
    {
        auto engine = engineWith ({ { EngineSetting::lookahead, 5.1f } });
        auto out = input;
        run (*engine, out, setting == EngineSetting::keySource ? &key : nullptr, [&] (int start) { if (start == at) engine->set (setting, value); });
        auto largest = [&out] (int from, int to) { return largestSecondDifference (out, from, to); };
        const int half = static_cast<int> (rate) / 2;
        const float steady = juce::jmax (largest (at - half, at), largest (n - half, n));
        EXPECT_GT (gainDb (input, out, 0, n - half, half), 6.0) << "the tone is lifted";
        EXPECT_LE (largest (at, at + static_cast<int> (0.06 * rate) + DynamicsEngine::latencyFor (5.1f, 0, rate)) / steady, 1.25f) << static_cast<int> (setting);
    }
}
