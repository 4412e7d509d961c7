// Moving a control while a steady tone plays, through the built VST3: no click. The measure is
// the largest second difference of the output in the 50 ms after the change reaches it, over the
// largest in the steady stretches before and after (a step shows as a spike many times that;
// a clean glide stays at 1).
#include "support/HostFixture.h"
#include "support/SecondDifference.h"

#include <cstdio>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// A 997 Hz sine, stereo, -12 dBFS unless told.
juce::AudioBuffer<float> steadyTone (int n, float amplitude = 0.25f)
{
    juce::AudioBuffer<float> buffer (2, n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * i / rate));
    return buffer;
}

// Processes buffer[from, to) in host blocks.
void play (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int from, int to)
{
    juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, from, to - from);
    processInBlocks (plugin, part, block);
}

// One parameter from one value to another (the id "preset": every value of a factory preset at
// once, 'to' naming it), over a setting, on a tone of the given amplitude.
struct Change
{
    const char* id;
    const char* from;
    const char* to;
    std::vector<std::pair<const char*, const char*>> setting = {};
    float amplitude = 0.25f;
};

// Plays the steady tone, changes one parameter between two blocks after 1 s, and
// returns the click measure.
float clickMeasure (const Change& c)
{
    auto plugin = loadOrFail (vst3Bundle(), rate, block);
    for (const auto& [id, value] : c.setting)
        setText (*plugin, id, value);
    const bool preset = juce::String (c.id) == "preset";
    if (! preset)
        setText (*plugin, c.id, c.from);
    PluginHost::prepare (*plugin, rate, block);
    pumpMessages();
    const int latency = plugin->getLatencySamples();

    const int change = 94 * block, n = change + 3 * (int) rate;
    auto buffer = steadyTone (n, c.amplitude);
    play (*plugin, buffer, 0, change);
    if (preset)
    {
        for (auto& [name, values] : factoryPresets())
            if (name == c.to)
                for (auto& [id, value] : values)
                    setText (*plugin, id.toRawUTF8(), value);
    }
    else
        setText (*plugin, c.id, c.to);
    play (*plugin, buffer, change, n);

    // A change made in the gain stage reaches the output before the lookahead has passed, one
    // made in the side-chain or the delays only after it: from the change to 50 ms after the
    // latency covers both.
    const int halfSecond = (int) rate / 2;
    const float steady = juce::jmax (largestSecondDifference (buffer, change - halfSecond, change),
                                     largestSecondDifference (buffer, n - halfSecond, n));
    return largestSecondDifference (buffer, change, change + latency + (int) (0.05 * rate)) / steady;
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
        { "CLIPMODE", "OFF", "SOFT", { { "MAKEUP", "12" } } }, // the tone clips
        { "CLIPMODE", "SOFT", "HARD", { { "MAKEUP", "12" } } },
        { "CLIPMODE", "HARD", "OFF", { { "MAKEUP", "12" } } },
        { "CLIPMODE", "OFF", "HARD", { { "MAKEUP", "12" }, { "OVERSAMPLING", "4x" } } },
        { "LOOKAHEAD", "5", "10" },
        { "LOOKAHEAD", "10", "2" },
        { "LOOKAHEAD", "5.1", "20" },
        { "LOOKAHEAD", "20", "19" },
        { "LOOKAHEAD", "20", "12" },
        { "preset", "", "Maximizer" },
        // A quiet tone being lifted: the boost's ceilings move with the curves.
        { "RANGE", "12", "30", {}, 0.01f },
        { "TARGET", "-12", "-30", {}, 0.01f },
        { "UPWRATIO", "2", "8", {}, 0.01f },
        { "FLOOR", "-58", "-40", {}, 0.01f },
        { "BYPASS", "1", "0", { { "OVERSAMPLING", "4x" } } },
        { "BYPASS", "1", "0", { { "OVERSAMPLING", "8x" }, { "LOOKAHEAD", "0" } } },
    };
    for (const auto& c : changes)
    {
        const float measure = clickMeasure (c);
        std::printf ("%-10s %6s -> %-9s click measure %.2f\n", c.id, c.from, c.to, measure);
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
        auto buffer = steadyTone (4 * (int) rate);
        play (*plugin, buffer, 0, 10 * block);
        if (stepped)
        {
            setText (*plugin, "MAKEUP", "4.5");
            setText (*plugin, "INPUT", "-3");
            setText (*plugin, "MIX", "70");
        }
        play (*plugin, buffer, 10 * block, buffer.getNumSamples());
        return buffer;
    };
    const auto stepped = render (true), fromTheStart = render (false);
    for (int i = 3 * (int) rate; i < 4 * (int) rate; ++i)
        ASSERT_NEAR (stepped.getSample (0, i), fromTheStart.getSample (0, i), 1e-6f) << i;
}

// A change of oversampling changes the latency and the path, and the output jumps in time with
// it; the jump never goes beyond the signal's own level.
TEST (HostSmoothness, OversamplingChangesStayWithinTheSignalsLevel)
{
    for (auto [from, to] : { std::pair { "OFF", "2x" }, { "2x", "8x" }, { "8x", "OFF" } })
    {
        auto plugin = loadOrFail (vst3Bundle(), rate, block);
        setText (*plugin, "OVERSAMPLING", from);
        PluginHost::prepare (*plugin, rate, block);
        const int change = 94 * block, n = change + (int) rate;
        auto buffer = steadyTone (n);
        play (*plugin, buffer, 0, change);
        const float steadyPeak = buffer.getMagnitude (change - (int) rate / 2, (int) rate / 2);
        setText (*plugin, "OVERSAMPLING", to);
        play (*plugin, buffer, change, n);
        EXPECT_LE (buffer.getMagnitude (change, n - change), steadyPeak * 1.01f) << from << " -> " << to;
    }
}
