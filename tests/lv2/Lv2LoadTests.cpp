#include "Lv2Signals.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Lv2Test;

namespace
{
// Runs silent blocks until the latency port has held one value for 300 ms: the plug-in announces
// a new latency from its message thread (every 20 ms), as hosts want it, after the change.
float settledLatency (Instance& plugin)
{
    juce::AudioBuffer<float> silence (2, 256);
    float last = -1.0f;
    int sameFor = 0;
    for (int round = 0; round < 300 && sameFor < 30; ++round)
    {
        silence.clear();
        plugin.process (silence, 256);
        sameFor = juce::exactlyEqual (plugin.latency(), last) ? sameFor + 1 : 0;
        last = plugin.latency();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return last;
}
} // namespace

struct LoadCase { double rate; Features features; int block; };
class Lv2Load : public ::testing::TestWithParam<LoadCase> {};

// Instantiated with everything a DAW offers, or with nothing (as lv2apply does), the plug-in
// runs, reports the lookahead's latency and processes the audio exactly as with a DAW's
// 512-sample blocks, even when the host's blocks are longer than the plug-in prepared for.
TEST_P (Lv2Load, RunsAtEveryRateWithAndWithoutOptionalFeatures)
{
    const auto c = GetParam();
    ASSERT_EQ (World::get().error, "");
    Instance plugin (c.rate, c.features);
    ASSERT_TRUE (plugin.ok());

    auto audio = steppedTones (c.rate, 1.0);
    plugin.process (audio, c.block);
    EXPECT_EQ (plugin.latency(), std::round (0.02 * c.rate));

    float sumOfSquares = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << ch << ":" << i;
            sumOfSquares += audio.getSample (ch, i) * audio.getSample (ch, i);
        }
    EXPECT_GT (sumOfSquares / static_cast<float> (2 * audio.getNumSamples()), 1e-3f);

    Instance reference (c.rate, Features::all);
    ASSERT_TRUE (reference.ok());
    auto expected = steppedTones (c.rate, 1.0);
    reference.process (expected, 512);
    EXPECT_EQ (largestDifference (audio, expected), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (RatesAndFeatures, Lv2Load, ::testing::Values (
    LoadCase { 44100.0, Features::all, 512 }, LoadCase { 48000.0, Features::all, 128 }, LoadCase { 96000.0, Features::all, 512 },
    LoadCase { 44100.0, Features::none, 10000 }, LoadCase { 48000.0, Features::none, 4096 }, LoadCase { 96000.0, Features::none, 100 }),
    [] (const auto& p)
    {
        return std::to_string (static_cast<int> (p.param.rate)) + (p.param.features == Features::all ? "_all" : "_none")
               + "_block" + std::to_string (p.param.block);
    });

struct LatencyCase { double rate; float lookahead; int oversampling; };
class Lv2Latency : public ::testing::TestWithParam<LatencyCase> {};

// The latency port tells the host where an impulse comes out, at every oversampling choice with
// lookahead on and off.
TEST_P (Lv2Latency, ImpulseEmergesAtTheLatencyPortsValue)
{
    const auto c = GetParam();
    Instance plugin (c.rate, Features::all);
    ASSERT_TRUE (plugin.ok());
    plugin.set ("LOOKAHEAD", c.lookahead);
    plugin.set ("OVERSAMPLING", static_cast<float> (c.oversampling));
    plugin.set ("UPWRATIO", 1.0f);
    plugin.set ("DOWNRATIO", 1.0f);
    const auto latency = static_cast<int> (settledLatency (plugin));
    EXPECT_EQ (latency, static_cast<int> (((c.lookahead > 0.0f ? 20 : 0) + (c.oversampling > 0 ? 5 : 0)) * 0.001 * c.rate));

    auto buffer = impulse (latency + 4096, 100, 0.5f);
    plugin.process (buffer, 512);
    EXPECT_EQ (peakIndex (buffer, 0), 100 + latency);
    EXPECT_EQ (peakIndex (buffer, 1), 100 + latency);
}

std::vector<LatencyCase> latencyCases()
{
    std::vector<LatencyCase> cases;
    for (const double rate : { 44100.0, 96000.0 })
        for (const float lookahead : { 0.0f, 5.1f })
            for (int oversampling = 0; oversampling < 4; ++oversampling)
                cases.push_back ({ rate, lookahead, oversampling });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (OversamplingAndLookahead, Lv2Latency, ::testing::ValuesIn (latencyCases()),
    [] (const auto& p)
    {
        return std::to_string (static_cast<int> (p.param.rate)) + (p.param.lookahead > 0.0f ? "_lookahead" : "_noLookahead")
               + "_os" + std::to_string (p.param.oversampling);
    });

// The host's bypass (the port designated lv2:enabled) is the plug-in's own: once its crossfade
// is over, the output is the input delayed by exactly the reported latency.
TEST (Lv2Bypass, EnabledPortOffIsADelayByTheLatency)
{
    Instance plugin (48000.0, Features::all);
    ASSERT_TRUE (plugin.ok());
    auto input = steppedTones (48000.0, 0.5);
    auto output = input;
    plugin.set ("enabled", 0.0f);
    plugin.process (output, 512);
    const auto latency = static_cast<int> (plugin.latency());
    ASSERT_EQ (latency, 960);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 4800; i + latency < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i + latency), input.getSample (ch, i)) << ch << ":" << i;
}
