// Bypass through the built VST3, both the BYPASS parameter and the host's own bypass: the output
// stays as late as the reported latency, switching either way is smooth, and nothing heard before
// a bypass comes out after it.
#include "support/HostFixture.h"

namespace
{
enum class BypassKind { parameter, host };

// One host block with bypass engaged the given way.
void processBlock (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& block, BypassKind kind, bool bypassed)
{
    juce::MidiBuffer midi;
    if (kind == BypassKind::host && bypassed)
        plugin.processBlockBypassed (block, midi);
    else
        plugin.processBlock (block, midi);
}

void setBypass (juce::AudioPluginInstance& plugin, BypassKind kind, bool on)
{
    if (kind == BypassKind::parameter)
        setText (plugin, "BYPASS", on ? "1" : "0");
}

// Processes buffer[start, end) in host blocks, bypassed or not.
void run (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int start, int end, int blockSize,
          BypassKind kind, bool bypassed)
{
    for (int s = start; s < end; s += blockSize)
    {
        const int n = juce::jmin (blockSize, end - s);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), s, n);
        processBlock (plugin, view, kind, bypassed);
    }
}

const char* name (BypassKind kind) { return kind == BypassKind::host ? "host bypass" : "BYPASS parameter"; }
} // namespace

struct BypassLatencyCase { double rate; const char* oversampling; const char* lookahead; BypassKind kind; };
class HostBypassLatency : public ::testing::TestWithParam<BypassLatencyCase> {};

TEST_P (HostBypassLatency, ImpulseLandsOnTheReportedLatency)
{
    const auto c = GetParam();
    auto plugin = loadOrFail (vst3Bundle(), c.rate, 512);
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "OVERSAMPLING", c.oversampling);
    setText (*plugin, "LOOKAHEAD", c.lookahead);
    setText (*plugin, "MAKEUP", "6"); // a processed impulse would not keep its height
    ASSERT_TRUE (PluginHost::prepare (*plugin, c.rate, 512));
    pumpMessages();
    const int latency = plugin->getLatencySamples();
    ASSERT_GT (latency + (juce::String (c.lookahead) == "0" && juce::String (c.oversampling) == "OFF" ? 1 : 0), 0);

    // Bypass engaged and its fade over, then an impulse.
    setBypass (*plugin, c.kind, true);
    juce::AudioBuffer<float> buffer (2, (int) c.rate + latency + 4096);
    buffer.clear();
    const int at = (int) c.rate;
    buffer.setSample (0, at, 0.5f);
    buffer.setSample (1, at, -0.25f);
    run (*plugin, buffer, 0, buffer.getNumSamples(), 512, c.kind, true);

    for (int i = at; i < buffer.getNumSamples(); ++i)
    {
        const float expected0 = i == at + latency ? 0.5f : 0.0f;
        const float expected1 = i == at + latency ? -0.25f : 0.0f;
        ASSERT_EQ (buffer.getSample (0, i), expected0) << "sample " << i << ", latency " << latency;
        ASSERT_EQ (buffer.getSample (1, i), expected1) << "sample " << i;
    }
}

std::vector<BypassLatencyCase> bypassLatencyCases()
{
    std::vector<BypassLatencyCase> cases;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const char* oversampling : { "OFF", "2x", "4x", "8x" })
            for (const char* lookahead : { "0", "5.1" })
                for (auto kind : { BypassKind::parameter, BypassKind::host })
                    cases.push_back ({ rate, oversampling, lookahead, kind });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesOversamplingLookahead, HostBypassLatency, ::testing::ValuesIn (bypassLatencyCases()),
                          [] (const auto& testCase)
                          {
                              const auto& p = testCase.param;
                              return juce::String ((int) p.rate).toStdString() + "Hz_os" + p.oversampling + "_lookahead"
                                     + juce::String (p.lookahead).replace (".", "_").toStdString()
                                     + (p.kind == BypassKind::host ? "_host" : "_parameter");
                          });

// Switching bypass on and off under a steady sine: the output moves from the processed level to
// the input level and back without a step larger than the steady signal's own.
TEST (HostBypass, SwitchingUnderASteadySineDoesNotClick)
{
    for (auto kind : { BypassKind::parameter, BypassKind::host })
        for (const char* oversampling : { "OFF", "4x" })
        {
            SCOPED_TRACE (std::string (name (kind)) + ", oversampling " + oversampling);
            constexpr double rate = 48000.0;
            auto plugin = loadOrFail (vst3Bundle(), rate, 512);
            ASSERT_NE (plugin, nullptr);
            setText (*plugin, "OVERSAMPLING", oversampling);
            setText (*plugin, "MAKEUP", "6"); // processed and bypassed levels differ clearly
            ASSERT_TRUE (PluginHost::prepare (*plugin, rate, 512));

            const int second = (int) rate, on = 2 * second, off = 3 * second, end = 4 * second;
            juce::AudioBuffer<float> buffer (2, end);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < end; ++i)
                    buffer.setSample (ch, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * i / rate));

            run (*plugin, buffer, 0, on, 512, kind, false);
            setBypass (*plugin, kind, true);
            run (*plugin, buffer, on, off, 512, kind, true);
            setBypass (*plugin, kind, false);
            run (*plugin, buffer, off, end, 512, kind, false);

            auto largestStep = [&] (int from, int to)
            {
                float step = 0.0f;
                for (int i = from + 1; i < to; ++i)
                    step = juce::jmax (step, std::abs (buffer.getSample (0, i) - buffer.getSample (0, i - 1)));
                return step;
            };
            // Steady stretches: processed (before), bypassed (between), processed again (after).
            const float steady = juce::jmax (largestStep (on - second / 2, on), largestStep (off - second / 4, off),
                                             largestStep (end - second / 4, end));
            EXPECT_GT (largestStep (on - second / 2, on), 1.5f * largestStep (off - second / 4, off))
                << "the processed sine is louder than the bypassed one";
            EXPECT_LE (largestStep (on - 100, on + second / 4), steady * 1.01f) << "switching bypass on";
            EXPECT_LE (largestStep (off - 100, off + second / 4), steady * 1.01f) << "switching bypass off";
        }
}

// A burst, then silence: bypass is switched on after the burst and off again later. Everything
// after that is silence, at every oversampling choice: no part of the burst is replayed.
TEST (HostBypass, NothingFromBeforeABypassComesOutAfterIt)
{
    for (auto kind : { BypassKind::parameter, BypassKind::host })
        for (const char* oversampling : { "OFF", "2x", "8x" })
        {
            SCOPED_TRACE (std::string (name (kind)) + ", oversampling " + oversampling);
            constexpr double rate = 48000.0;
            auto plugin = loadOrFail (vst3Bundle(), rate, 256);
            ASSERT_NE (plugin, nullptr);
            setText (*plugin, "OVERSAMPLING", oversampling);
            ASSERT_TRUE (PluginHost::prepare (*plugin, rate, 256));
            pumpMessages();
            const int latency = plugin->getLatencySamples();

            const int burstEnd = 24000, off = 48000, end = 96000;
            juce::AudioBuffer<float> buffer (2, end);
            buffer.clear();
            juce::Random random (3);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < burstEnd; ++i)
                    buffer.setSample (ch, i, 0.8f * (random.nextFloat() * 2.0f - 1.0f));

            run (*plugin, buffer, 0, burstEnd, 256, kind, false);
            setBypass (*plugin, kind, true);
            run (*plugin, buffer, burstEnd, off, 256, kind, true);
            setBypass (*plugin, kind, false);
            run (*plugin, buffer, off, end, 256, kind, false);

            EXPECT_GT (buffer.getMagnitude (burstEnd, latency), 0.1f) << "the burst's last part leaves while bypassed";
            EXPECT_EQ (buffer.getMagnitude (burstEnd + latency + 256, end - burstEnd - latency - 256), 0.0f);
        }
}
