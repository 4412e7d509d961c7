#include "support/HostFixture.h"

namespace
{
juce::AudioBuffer<float> impulse (int length, int at, float height)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    buffer.setSample (0, at, height);
    buffer.setSample (1, at, height);
    return buffer;
}

int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    int best = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}
} // namespace

struct HostLatencyCase { double rate; const char* lookahead; };
class HostLatency : public ::testing::TestWithParam<HostLatencyCase> {};

TEST_P (HostLatency, ImpulseEmergesAtExactlyTheReportedLatency)
{
    const auto c = GetParam();
    auto plugin = loadOrFail (vst3Bundle(), c.rate, 512);
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "LOOKAHEAD", c.lookahead);
    setText (*plugin, "UPWRATIO", "1");
    setText (*plugin, "DOWNRATIO", "1");
    ASSERT_TRUE (PluginHost::prepare (*plugin, c.rate, 512));
    pumpMessages();

    const int latency = plugin->getLatencySamples();
    EXPECT_EQ (latency, juce::String (c.lookahead) == "0" ? 0 : static_cast<int> (0.02 * c.rate));

    auto buffer = impulse (latency + 4096, 100, 0.5f);
    processInBlocks (*plugin, buffer, 512);
    EXPECT_EQ (peakIndex (buffer, 0), 100 + latency);
    EXPECT_EQ (peakIndex (buffer, 1), 100 + latency);
    EXPECT_NEAR (buffer.getSample (0, 100 + latency), 0.5f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P (RatesAndLookaheads, HostLatency,
                          ::testing::Values (HostLatencyCase { 44100.0, "0" }, HostLatencyCase { 44100.0, "5.1" }, HostLatencyCase { 44100.0, "20" },
                                             HostLatencyCase { 48000.0, "0" }, HostLatencyCase { 48000.0, "5.1" }, HostLatencyCase { 48000.0, "20" },
                                             HostLatencyCase { 96000.0, "0" }, HostLatencyCase { 96000.0, "5.1" }, HostLatencyCase { 96000.0, "20" }),
                          [] (const auto& testCase)
                          {
                              return juce::String ((int) testCase.param.rate).toStdString() + "Hz_lookahead"
                                     + juce::String (testCase.param.lookahead).replace (".", "_").toStdString() + "ms";
                          });

TEST (HostAudio, BypassParameterIsABitExactIdentity)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "BYPASS", "1");
    setText (*plugin, "MAKEUP", "12");
    ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 256));

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    const auto input = buffer;
    processInBlocks (*plugin, buffer, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << ch << ":" << i;
}

TEST (HostAudio, MonoLayoutProcesses)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "MIX", "0");
    ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 128, 1));
    juce::AudioBuffer<float> buffer (1, 2000);
    buffer.clear();
    buffer.setSample (0, 10, 0.25f);
    processInBlocks (*plugin, buffer, 128);
    EXPECT_EQ (peakIndex (buffer, 0), 10 + 960);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 970), 0.25f);
}

TEST (HostAudio, Lv2ImpulseAtTheReportedLatency)
{
    auto plugin = loadOrFail (lv2Bundle(), 44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "MIX", "0");
    ASSERT_TRUE (PluginHost::prepare (*plugin, 44100.0, 256));
    pumpMessages();
    auto buffer = impulse (4000, 50, 0.5f);
    processInBlocks (*plugin, buffer, 256);
    pumpMessages();
    EXPECT_EQ (plugin->getLatencySamples(), 882);
    EXPECT_EQ (peakIndex (buffer, 0), 50 + 882);
}
