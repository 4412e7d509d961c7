/*
 * Sends impulses, sines and noise through the built VST3 and LV2 plug-ins and checks the output
 * against the latency they report. An impulse must reappear exactly that many samples later, and
 * half mix with oversampling must give one peak, not two. The tests also require less aliasing at
 * 8x than at 2x, bypass to be a bit-exact delay, and a mono layout to process. Each test loads a
 * fresh instance, sets parameters by their text, prepares it, and then processes a buffer in place
 * in host-sized blocks.
 */
#include "support/HostFixture.h"
#include "support/Goertzel.h"

namespace
{
// Only two channels are written, so the mono test builds its own buffer.
juce::AudioBuffer<float> impulse (int length, int at, float height)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    buffer.setSample (0, at, height);
    buffer.setSample (1, at, height);
    return buffer;
}

// The comparison is strict, so ties keep the earlier sample, and an all-zero channel gives index
// 0.
int peakIndex (const juce::AudioBuffer<float>& buffer, int channel)
{
    int best = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}
} // namespace

// oversampling defaults to OFF, so a case can give only rate and lookahead.
struct HostLatencyCase { double rate; const char* lookahead; const char* oversampling = "OFF"; };
class HostLatency : public ::testing::TestWithParam<HostLatencyCase> {};

TEST_P (HostLatency, ImpulseEmergesAtExactlyTheReportedLatency)
{
    const auto c = GetParam();
    auto plugin = loadOrFail (vst3Bundle(), c.rate, 512);
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "LOOKAHEAD", c.lookahead);
    setText (*plugin, "OVERSAMPLING", c.oversampling);
    // With both ratios at 1 and oversampling off, the impulse must come out at its input height of
    // 0.5.
    setText (*plugin, "UPWRATIO", "1");
    setText (*plugin, "DOWNRATIO", "1");
    ASSERT_TRUE (PluginHost::prepare (*plugin, c.rate, 512));
    pumpMessages();

    const int latency = plugin->getLatencySamples();
    const bool lookaheadOn = juce::String (c.lookahead) != "0";
    const bool oversamplingOn = juce::String (c.oversampling) != "OFF";
    // Any nonzero lookahead counts 20 ms and any oversampling adds 5 ms, truncated to whole
    // samples: 44100 Hz with lookahead 5.1 and 2x gives 25 ms, 1102.5, which the cast makes 1102.
    EXPECT_EQ (latency, static_cast<int> (((lookaheadOn ? 20 : 0) + (oversamplingOn ? 5 : 0)) * 0.001 * c.rate));

    // There are 4096 samples of room past the delayed position, so the peak always falls inside
    // the buffer.
    auto buffer = impulse (latency + 4096, 100, 0.5f);
    processInBlocks (*plugin, buffer, 512);
    EXPECT_EQ (peakIndex (buffer, 0), 100 + latency);
    EXPECT_EQ (peakIndex (buffer, 1), 100 + latency);
    if (! oversamplingOn)
    {
        // The height is checked only without oversampling; with it, only the position must match.
        EXPECT_NEAR (buffer.getSample (0, 100 + latency), 0.5f, 1e-6f);
    }
}

std::vector<HostLatencyCase> latencyCases()
{
    std::vector<HostLatencyCase> cases;
    // 3 rates × 3 lookaheads × 4 oversampling choices give 36 cases.
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const char* lookahead : { "0", "5.1", "20" })
            for (const char* oversampling : { "OFF", "2x", "4x", "8x" })
                cases.push_back ({ rate, lookahead, oversampling });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesLookaheadsAndOversampling, HostLatency, ::testing::ValuesIn (latencyCases()),
                          [] (const auto& testCase)
                          {
                              // Gives names such as 44100Hz_lookahead5_1ms_os2x; the dot is
                              // replaced because gtest names allow only letters, digits and
                              // underscores.
                              return juce::String ((int) testCase.param.rate).toStdString() + "Hz_lookahead"
                                     + juce::String (testCase.param.lookahead).replace (".", "_").toStdString() + "ms_os"
                                     + testCase.param.oversampling;
                          });

TEST (HostAudio, HalfMixWithOversamplingGivesOnePeak)
{
    for (const char* choice : { "2x", "4x", "8x" })
    {
        auto plugin = loadOrFail (vst3Bundle());
        ASSERT_NE (plugin, nullptr);
        setText (*plugin, "OVERSAMPLING", choice);
        setText (*plugin, "MIX", "50");
        setText (*plugin, "UPWRATIO", "1");
        setText (*plugin, "DOWNRATIO", "1");
        ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 512));
        pumpMessages();
        const int latency = plugin->getLatencySamples();
        // At 48 kHz, 1200 samples is 25 ms: the default lookahead's 20 ms plus 5 ms for any
        // oversampling.
        EXPECT_EQ (latency, 1200);

        auto buffer = impulse (4096, 300, 0.5f);
        processInBlocks (*plugin, buffer, 512);
        EXPECT_EQ (peakIndex (buffer, 0), 300 + latency) << choice;
        int nearPeaks = 0;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (std::abs (buffer.getSample (0, i)) > 0.15f)
                ++nearPeaks;
        // If the dry and wet copies of the 0.5 impulse landed on different samples, each would
        // pass 0.15 on its own, so more than three loud samples fails.
        EXPECT_LE (nearPeaks, 3) << choice << ": wet and dry land on the same sample, not twice";
    }
}

TEST (HostAudio, EightTimesOversamplingAliasesLessThanTwoTimes)
{
    // A hard-clipped 7 kHz sine through the VST3: the folded-back harmonics fall between the
    // sine's own harmonics; the higher the oversampling, the less energy lands there.
    const int n = 4096, bin = 597;
    auto inharmonicDb = [&] (const char* choice)
    {
        auto plugin = loadOrFail (vst3Bundle());
        setText (*plugin, "OVERSAMPLING", choice);
        setText (*plugin, "CLIPMODE", "HARD");
        setText (*plugin, "LOOKAHEAD", "0");
        setText (*plugin, "UPWRATIO", "1");
        setText (*plugin, "DOWNRATIO", "1");
        PluginHost::prepare (*plugin, 48000.0, 512);
        // Four frames are rendered and only the last is measured, which leaves three frames for
        // latency and settling.
        juce::AudioBuffer<float> buffer (2, 4 * n);
        for (int i = 0; i < 4 * n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 4.0f * (float) std::sin (juce::MathConstants<double>::twoPi * bin * i / n));
        processInBlocks (*plugin, buffer, 512);
        return inharmonicRatioDb (buffer.getReadPointer (0, 3 * n), n, bin);
    };
    const double x2 = inharmonicDb ("2x"), x8 = inharmonicDb ("8x");
    // 8x must put at least 10 dB less energy between the harmonics than 2x does.
    EXPECT_LT (x8, x2 - 10.0) << "2x " << x2 << " dB, 8x " << x8 << " dB";
}

TEST (HostAudio, BypassParameterIsABitExactDelayByTheReportedLatency)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "BYPASS", "1");
    // A 12 dB makeup would change the level if any processing reached the bypassed output.
    setText (*plugin, "MAKEUP", "12");
    ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 256));
    pumpMessages();
    const int latency = plugin->getLatencySamples();
    // 960 samples is 20 ms at 48 kHz; the BYPASS parameter keeps the latency instead of dropping
    // it to zero.
    ASSERT_EQ (latency, 960);

    juce::AudioBuffer<float> buffer (2, 4096);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    const auto input = buffer;
    processInBlocks (*plugin, buffer, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i + latency < 4096; ++i)
            ASSERT_EQ (buffer.getSample (ch, i + latency), input.getSample (ch, i)) << ch << ":" << i;
}

TEST (HostAudio, MonoLayoutProcesses)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "MIX", "0");
    // A one-channel prepare paired with a one-channel buffer runs the mono layout.
    ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 128, 1));
    juce::AudioBuffer<float> buffer (1, 2000);
    buffer.clear();
    buffer.setSample (0, 10, 0.25f);
    processInBlocks (*plugin, buffer, 128);
    // Mix 0 passes the input delayed by 960 samples, so the 0.25 spike lands on sample 970.
    EXPECT_EQ (peakIndex (buffer, 0), 10 + 960);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 970), 0.25f);
}

TEST (HostAudio, Lv2ImpulseAtTheReportedLatency)
{
    // At 44100 Hz the 20 ms latency is 882 samples.
    auto plugin = loadOrFail (lv2Bundle(), 44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "MIX", "0");
    ASSERT_TRUE (PluginHost::prepare (*plugin, 44100.0, 256));
    pumpMessages();
    auto buffer = impulse (4000, 50, 0.5f);
    processInBlocks (*plugin, buffer, 256);
    // The latency is read only after processing and pumping messages, once the LV2 build has
    // written it while running.
    pumpMessages();
    EXPECT_EQ (plugin->getLatencySamples(), 882);
    EXPECT_EQ (peakIndex (buffer, 0), 50 + 882);
}
