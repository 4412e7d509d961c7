#include "support/HostFixture.h"

#include <gtest/gtest.h>

#include <cmath>

// The built VST3's "Sidechain" bus, as a DAW feeds it: the key's channels follow the input's in
// the host's buffer.

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

float tone (double hz, float dBFS, int i)
{
    return std::pow (10.0f, dBFS / 20.0f) * static_cast<float> (std::sin (6.283185307179586 * hz * i / rate));
}

// A -20 dBFS programme through the plug-in with a key of 'keyChannels' (0: the bus disabled);
// returns the output aligned to the input.
juce::AudioBuffer<float> renderWithKey (int keyChannels, const std::function<float (int)>& key, const ParameterTexts& values)
{
    const int n = 3 * static_cast<int> (rate);
    auto plugin = loadOrFail (vst3Bundle(), rate, block);
    if (plugin == nullptr)
        return {};
    for (auto& [id, value] : values)
        setText (*plugin, id.toRawUTF8(), value);
    if (! PluginHost::prepare (*plugin, rate, block, 2, keyChannels))
        return {};
    pumpMessages (10);
    const int latency = plugin->getLatencySamples();
    juce::AudioBuffer<float> work (2 + keyChannels, n + latency);
    work.clear();
    for (int i = 0; i < n; ++i)
    {
        work.setSample (0, i, tone (1000.0, -20.0f, i));
        work.setSample (1, i, tone (1000.0, -20.0f, i));
    }
    for (int ch = 0; ch < keyChannels; ++ch)
        for (int i = 0; i < n; ++i)
            work.setSample (2 + ch, i, key (i));
    processInBlocks (*plugin, work, block);
    juce::AudioBuffer<float> out (2, n);
    for (int ch = 0; ch < 2; ++ch)
        out.copyFrom (ch, 0, work, ch, latency, n);
    return out;
}

double rmsDb (const juce::AudioBuffer<float>& b, int ch, double from, double to)
{
    const int a = static_cast<int> (from * rate), z = static_cast<int> (to * rate);
    return 20.0 * std::log10 (b.getRMSLevel (ch, a, z - a) + 1.0e-15);
}

const ParameterTexts external { { "KEY", "External" }, { "DOWNKNEE", "0" }, { "RELEASE", "20" } };
float bursts (int i)
{
    const double t = i / rate;
    return t >= 1.0 && t < 1.5 ? tone (60.0, 0.0f, i) : 0.0f;
}
} // namespace

TEST (HostKey, KeyBurstsHoldTheProgrammeDownOnlyWhileTheySound)
{
    for (const int keyChannels : { 2, 1 })
    {
        SCOPED_TRACE (keyChannels);
        const auto out = renderWithKey (keyChannels, bursts, external);
        ASSERT_EQ (out.getNumChannels(), 2);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (rmsDb (out, ch, 0.5, 0.95), -23.0, 0.2) << "before";
            EXPECT_LT (rmsDb (out, ch, 1.1, 1.4), -27.0) << "during";
            EXPECT_NEAR (rmsDb (out, ch, 2.0, 2.9), -23.0, 0.2) << "after";
        }
    }
}

TEST (HostKey, WithTheBusOffTheInputIsTheSideChain)
{
    // KEY on External with no key routed: the plug-in listens to its input, as on Internal.
    const auto withoutBus = renderWithKey (0, bursts, external);
    auto internal = external;
    internal[0].second = "Internal";
    const auto onInternal = renderWithKey (2, bursts, internal);
    ASSERT_EQ (withoutBus.getNumSamples(), onInternal.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (rmsDb (withoutBus, ch, 1.1, 1.4), -23.0, 0.2);
        for (int i = 0; i < withoutBus.getNumSamples(); ++i)
            ASSERT_EQ (withoutBus.getSample (ch, i), onInternal.getSample (ch, i)) << i;
    }
}

// KEY GAIN moves where a rising key starts the reduction by its dB: the key rises 10 dB a second.
TEST (HostKey, KeyGainMovesTheOnsetByItsDecibels)
{
    auto rising = [] (int i) { return tone (200.0, -30.0f + 10.0f * static_cast<float> (i / rate), i); };
    auto onset = [&] (const char* keyGain)
    {
        auto values = external;
        values.push_back ({ "KEYGAIN", keyGain });
        const auto out = renderWithKey (2, rising, values);
        for (double t = 0.0; t + 0.01 < 3.0; t += 0.01)
            if (rmsDb (out, 0, t, t + 0.01) < -24.0)
                return t;
        return 99.0;
    };
    const double plain = onset ("0"), boosted = onset ("6");
    EXPECT_LT (plain, 2.9);
    EXPECT_NEAR (plain - boosted, 0.6, 0.03);
}
