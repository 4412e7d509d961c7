#include "Lv2Info.h"
#include "Lv2Renders.h"
#include "Lv2Signals.h"
#include "Lv2TestHost.h"

#include "host/PluginHost.h"
#include "support/QuietSignals.h"

#include <gtest/gtest.h>

using namespace Lv2Test;

namespace
{
constexpr double rate = 48000.0;

const Parameters::Spec& keySource()
{
    return *Parameters::find (ParamIDs::keySource);
}

// Output level against input level in dB, over [from, to) seconds of the input; the output is
// read 'latency' samples later.
double gainOver (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int latency, double from, double to)
{
    const int start = static_cast<int> (from * rate), n = static_cast<int> ((to - from) * rate);
    return QuietSignals::rmsDb (out, start + latency, n) - QuietSignals::rmsDb (in, start, n);
}
} // namespace

// The key as lv2info lists it: two audio inputs after the main pair, a side-chain that the host
// may leave unconnected.
TEST (Lv2Sidechain, Lv2infoShowsTheKeyPortsAsAnOptionalSideChain)
{
    auto& world = World::get(); // installs the bundle where lv2info looks
    ASSERT_NE (world.plugin, nullptr) << world.error;
    const auto ports = portsInLv2info();
    ASSERT_FALSE (ports.empty()) << "lv2info lists no ports";
    const juce::String sideChain = LV2_CORE_PREFIX "isSideChain", optional = LV2_CORE__connectionOptional;
    for (const char* symbol : { "key_left", "key_right" })
    {
        SCOPED_TRACE (symbol);
        ASSERT_EQ (ports.count (symbol), 1u);
        const auto& uris = ports.at (symbol);
        EXPECT_EQ (uris.count (LV2_CORE__AudioPort), 1u);
        EXPECT_EQ (uris.count (LV2_CORE__InputPort), 1u);
        EXPECT_EQ (uris.count (sideChain), 1u);
        EXPECT_EQ (uris.count (optional), 1u);
    }
    // The main inputs stay required and no side-chain.
    for (const char* symbol : { "audio_in_1", "audio_in_2" })
    {
        SCOPED_TRACE (symbol);
        ASSERT_EQ (ports.count (symbol), 1u);
        EXPECT_EQ (ports.at (symbol).count (sideChain), 0u);
        EXPECT_EQ (ports.at (symbol).count (optional), 0u);
    }
    EXPECT_EQ (lilv_port_get_index (world.plugin, world.port ("key_left")), 2u);
    EXPECT_EQ (lilv_port_get_index (world.plugin, world.port ("key_right")), 3u);
}

class Lv2UnconnectedKey : public ::testing::TestWithParam<float> {};

// With the key ports left unconnected the plug-in runs on its own input, whichever KEY is set:
// exactly as the VST3 with its key bus off, and with KEY external exactly as with KEY internal.
TEST_P (Lv2UnconnectedKey, SoundsAsTheVst3WithoutAKeyBus)
{
    const float key = GetParam();
    const auto audio = steppedTones (rate, 2.0);
    const auto lv2 = renderLv2 (rate, audio, { { &keySource(), key } });
    EXPECT_EQ (largestDifference (lv2, renderVst3 (rate, audio, { { &keySource(), key } })), 0.0f);
    EXPECT_EQ (largestDifference (lv2, renderLv2 (rate, audio, { { &keySource(), 0.0f } })), 0.0f);
    EXPECT_GT (largestDifference (lv2, audio), 1e-3f) << "the plug-in did not process";
}

INSTANTIATE_TEST_SUITE_P (InternalAndExternal, Lv2UnconnectedKey, ::testing::Values (0.0f, 1.0f),
                          [] (const auto& p) { return p.param > 0.5f ? std::string ("External") : std::string ("Internal"); });

// A -20 dBFS 1 kHz programme under KEY external with 60 Hz key bursts (-6 dBFS, 300 ms in every
// second): held down while a burst sounds, untouched between them, and exactly what the VST3
// makes of the same key on its "Sidechain" bus.
TEST (Lv2Sidechain, ExternalKeyReducesTheProgrammeDuringItsBurstsOnly)
{
    const auto programme = tone (rate, 4.0, 1000.0, -20.0);
    const auto key = keyBursts (rate, 4.0, 60.0, -6.0, 0.3);
    const std::vector<Setting> settings { { &keySource(), 1.0f } };

    Instance plugin (rate, Features::all);
    ASSERT_TRUE (plugin.ok());
    plugin.set (ParamIDs::keySource, 1.0f);
    auto lv2 = programme;
    plugin.process (lv2, 512, &key);
    const auto latency = static_cast<int> (plugin.latency());
    ASSERT_GT (latency, 0);

    EXPECT_EQ (largestDifference (lv2, renderVst3 (rate, programme, settings, &key)), 0.0f);

    for (int second = 1; second < 3; ++second)
    {
        SCOPED_TRACE ("second " + std::to_string (second));
        const double burst = gainOver (programme, lv2, latency, second + 0.1, second + 0.3);
        const double between = gainOver (programme, lv2, latency, second + 0.8, second + 1.0);
        EXPECT_LT (burst, -2.0);
        EXPECT_NEAR (between, 0.0, 0.5);
    }

    // Without the key, the same settings leave the programme as they do between the bursts.
    const auto keyless = renderLv2 (rate, programme, settings);
    for (int second = 1; second < 3; ++second)
        EXPECT_NEAR (gainOver (programme, keyless, latency, second + 0.1, second + 0.3),
                     gainOver (programme, lv2, latency, second + 0.8, second + 1.0), 0.5);
}

// JUCE's own LV2 hosting makes the key ports a second input bus, named as the VST3's, off until
// the host turns it on; on, it carries the key as the VST3's "Sidechain" bus does.
TEST (Lv2Sidechain, JucesLv2HostingSeesTheKeyAsTheSidechainBus)
{
    juce::String error;
    auto plugin = PluginHost::load (juce::File (VANTOREL_LV2_PATH), rate, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_EQ (plugin->getBusCount (true), 2);
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());
    plugin.reset();

    const auto programme = tone (rate, 2.0, 1000.0, -20.0);
    const auto key = keyBursts (rate, 2.0);
    const std::vector<Setting> settings { { &keySource(), 1.0f } };
    const auto lv2 = renderHosted (juce::File (VANTOREL_LV2_PATH), rate, programme, settings, &key);
    EXPECT_EQ (largestDifference (lv2, renderVst3 (rate, programme, settings, &key)), 0.0f);
    EXPECT_LT (gainOver (programme, lv2, static_cast<int> (0.02 * rate), 1.1, 1.3), -2.0);
}

// A host that unplugs the key while running (its ports set back to null): the plug-in goes on,
// on its own input, as if the key had never been there.
TEST (Lv2Sidechain, KeyUnpluggedWhileRunningFallsBackToTheInput)
{
    const auto programme = tone (rate, 4.0, 1000.0, -20.0);
    const auto key = keyBursts (rate, 4.0);
    Instance plugin (rate, Features::all);
    ASSERT_TRUE (plugin.ok());
    plugin.set (ParamIDs::keySource, 1.0f);
    juce::AudioBuffer<float> out (2, programme.getNumSamples());
    const int half = programme.getNumSamples() / 2;
    for (const int start : { 0, half })
    {
        juce::AudioBuffer<float> part (2, half), keyPart (2, half);
        for (int ch = 0; ch < 2; ++ch)
        {
            part.copyFrom (ch, 0, programme, ch, start, half);
            keyPart.copyFrom (ch, 0, key, ch, start, half);
        }
        plugin.process (part, 512, start == 0 ? &keyPart : nullptr);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, part, ch, 0, half);
    }
    const auto latency = static_cast<int> (plugin.latency());
    const auto keyless = renderLv2 (rate, programme, { { &keySource(), 1.0f } });
    EXPECT_LT (gainOver (programme, out, latency, 1.1, 1.3), -2.0) << "the key was not heard before it was unplugged";
    EXPECT_NEAR (gainOver (programme, out, latency, 3.1, 3.3), gainOver (programme, keyless, latency, 3.1, 3.3), 0.1);
}
