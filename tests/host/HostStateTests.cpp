#include "support/HostFixture.h"

namespace
{
std::vector<juce::String> texts (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::String> result;
    for (int i = 0; i < Parameters::count; ++i)
        result.push_back (plugin.getParameters()[i]->getCurrentValueAsText());
    return result;
}
} // namespace

TEST (HostState, SavedStateRestoresEveryParameterInAnotherInstance)
{
    auto a = loadOrFail (vst3Bundle());
    ASSERT_NE (a, nullptr);
    const std::pair<const char*, const char*> settings[] = {
        { "INPUT", "-3.5" }, { "MIX", "42" }, { "TARGET", "-20" }, { "RANGE", "7.5" }, { "ATTACK", "12.5" },
        { "RELEASE", "800" }, { "DETMODE", "LOUD" }, { "UPWRATIO", "3.3" }, { "UPWKNEE", "10" }, { "DOWNRATIO", "55" },
        { "DOWNKNEE", "1" }, { "MAKEUP", "4.25" }, { "CLIPMODE", "HARD" }, { "AUTOGAIN", "1" }, { "BYPASS", "1" },
        { "LOOKAHEAD", "0" }, { "LFBIAS", "180" }, { "OVERSAMPLING", "8x" }
    };
    for (auto [id, text] : settings)
        setText (*a, id, text);
    pumpMessages();

    juce::MemoryBlock state;
    a->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto b = loadOrFail (vst3Bundle());
    ASSERT_NE (b, nullptr);
    b->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages();

    const auto restored = texts (*b);
    EXPECT_EQ (restored, texts (*a));
    EXPECT_EQ (restored[6], "LOUD");
    EXPECT_EQ (restored[17], "8x");
    EXPECT_EQ (restored[0], "-3.50");
}

TEST (HostState, GarbageStateChangesNothing)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "TARGET", "-25");
    pumpMessages();
    const auto before = texts (*plugin);

    juce::Random random (99);
    for (int size : { 1, 8, 100, 5000 })
    {
        juce::MemoryBlock junk ((size_t) size);
        random.fillBitsRandomly (junk.getData(), junk.getSize());
        plugin->setStateInformation (junk.getData(), size);
        pumpMessages (10);
        EXPECT_EQ (texts (*plugin), before) << size;
    }
}
