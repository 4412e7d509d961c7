// Moving a control while a steady tone plays, through the built VST3: no click. The measure is
// the largest second difference of the output in the 50 ms after the change reaches it, over the
// largest in the steady stretches before and after (a step shows as a spike many times that;
// a clean glide stays at 1).
#include "support/HostFixture.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

float largestSecondDifference (const juce::AudioBuffer<float>& b, int from, int to)
{
    float largest = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
    {
        const float* x = b.getReadPointer (ch);
        for (int i = juce::jmax (2, from); i < to; ++i)
            largest = juce::jmax (largest, std::abs (x[i] - 2.0f * x[i - 1] + x[i - 2]));
    }
    return largest;
}

struct Change { const char* id; const char* from; const char* to; std::vector<std::pair<const char*, const char*>> setting = {}; };

// Plays a -12 dBFS 997 Hz sine, changes one parameter between two blocks after 1 s, and
// returns the click measure.
float clickMeasure (const Change& c)
{
    auto plugin = loadOrFail (vst3Bundle(), rate, block);
    for (const auto& [id, value] : c.setting)
        setText (*plugin, id, value);
    setText (*plugin, c.id, c.from);
    PluginHost::prepare (*plugin, rate, block);
    pumpMessages();
    const int latency = plugin->getLatencySamples();

    const int change = 94 * block, n = change + 3 * (int) rate;
    juce::AudioBuffer<float> buffer (2, n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * i / rate));

    juce::AudioBuffer<float> head (buffer.getArrayOfWritePointers(), 2, 0, change);
    processInBlocks (*plugin, head, block);
    setText (*plugin, c.id, c.to);
    juce::AudioBuffer<float> tail (buffer.getArrayOfWritePointers(), 2, change, n - change);
    processInBlocks (*plugin, tail, block);

    const int reaches = change + latency, halfSecond = (int) rate / 2;
    const float steady = juce::jmax (largestSecondDifference (buffer, reaches - halfSecond, reaches),
                                     largestSecondDifference (buffer, n - halfSecond, n));
    return largestSecondDifference (buffer, reaches, reaches + (int) (0.05 * rate)) / steady;
}
} // namespace

TEST (HostSmoothness, MovingAControlDoesNotClick)
{
    const std::vector<Change> changes = {
        { "INPUT", "0", "1" },
        { "INPUT", "0", "6" },
        { "MAKEUP", "0", "1" },
        { "MAKEUP", "0", "6" },
        { "MIX", "100", "50" },
        { "MIX", "0", "100" },
        { "BYPASS", "0", "1" },
        { "BYPASS", "1", "0" },
        { "AUTOGAIN", "0", "1", { { "MAKEUP", "-8" } } }, // a correction of about 8 dB
        { "AUTOGAIN", "1", "0", { { "MAKEUP", "-8" } } },
    };
    for (const auto& c : changes)
    {
        const float measure = clickMeasure (c);
        EXPECT_LE (measure, 1.25f) << c.id << " " << c.from << " -> " << c.to;
    }
}

// A glide ends exactly on the new value: after a MAKEUP step, the steady output is the same as
// with that makeup from the start.
TEST (HostSmoothness, AGlideEndsExactlyOnTheNewValue)
{
    auto render = [] (bool stepped)
    {
        auto plugin = loadOrFail (vst3Bundle(), rate, block);
        setText (*plugin, "MAKEUP", stepped ? "0" : "4.5");
        setText (*plugin, "INPUT", stepped ? "0" : "-3");
        setText (*plugin, "MIX", stepped ? "100" : "70");
        PluginHost::prepare (*plugin, rate, block);
        juce::AudioBuffer<float> buffer (2, 4 * (int) rate);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * i / rate));
        juce::AudioBuffer<float> head (buffer.getArrayOfWritePointers(), 2, 0, 10 * block);
        processInBlocks (*plugin, head, block);
        if (stepped)
        {
            setText (*plugin, "MAKEUP", "4.5");
            setText (*plugin, "INPUT", "-3");
            setText (*plugin, "MIX", "70");
        }
        juce::AudioBuffer<float> tail (buffer.getArrayOfWritePointers(), 2, 10 * block, buffer.getNumSamples() - 10 * block);
        processInBlocks (*plugin, tail, block);
        return buffer;
    };
    const auto stepped = render (true), fromTheStart = render (false);
    for (int i = 3 * (int) rate; i < 4 * (int) rate; ++i)
        ASSERT_NEAR (stepped.getSample (0, i), fromTheStart.getSample (0, i), 1e-6f) << i;
}
