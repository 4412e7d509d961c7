/*
 * Saves plug-in state through the VST3 host interface and checks what comes back. Parameters are
 * set and read as display text, so state is compared the way a host shows it. A save from one
 * instance restores every parameter in a fresh instance, and random bytes fed to the restore leave
 * the parameters untouched. The last test opens the host's saved blob, edits the plug-in's own XML
 * inside it, and writes it back. This shows how the A/B slots and the active-slot flag are stored.
 */
#include "support/HostFixture.h"

namespace
{
// Index order of the plug-in's parameters, so two of these vectors compare all Parameters::count
// values position by position.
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
    // These indices assume the parameter order matches the settings list: 0 is INPUT, 6 DETMODE,
    // 17 OVERSAMPLING; the text -3.5 reads back with two decimals.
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

    // A fixed seed keeps the junk the same on every run; the sizes run from a single byte to
    // blocks larger than a real state.
    juce::Random random (99);
    for (int size : { 1, 8, 100, 5000 })
    {
        juce::MemoryBlock junk ((size_t) size);
        random.fillBitsRandomly (junk.getData(), junk.getSize());
        plugin->setStateInformation (junk.getData(), size);
        pumpMessages (10);
        // Each rejected blob must leave every text as it was, including TARGET at -25.
        EXPECT_EQ (texts (*plugin), before) << size;
    }
}

namespace
{
// The plug-in's own state inside what the host saves (the VST3 component's stream), and back.
std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::MemoryBlock& hostState)
{
    // The host's blob is XML in JUCE's binary form. Its IComponent child holds base64 text, and
    // that decodes to the plug-in's XML in the same form. Returns null if either layer does not
    // parse or the child is absent.
    auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

// Does the reverse of pluginStateIn and keeps the rest of the host wrapper. It expects a hostState
// that pluginStateIn accepts.
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::XmlElement& pluginState)
{
    auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (pluginState, component);
    auto* element = outer->getChildByName ("IComponent");
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*outer, result);
    return result;
}

double valueIn (const juce::XmlElement& element, const char* id)
{
    const auto* param = element.getChildByAttribute ("id", id);
    // -1000 is outside every parameter's range, so a missing element or attribute fails the
    // EXPECT_NEAR checks that follow.
    return param != nullptr ? param->getDoubleAttribute ("value", -1000.0) : -1000.0;
}
} // namespace

// Both A/B slots and which is in use go through the host's save and restore; a session saved
// before there were slots opens with both slots the same.
TEST (HostState, BothSlotsAndTheActiveOneSurviveTheHost)
{
    auto a = loadOrFail (vst3Bundle());
    ASSERT_NE (a, nullptr);
    setText (*a, "TARGET", "-20");
    pumpMessages();
    juce::MemoryBlock saved;
    a->getStateInformation (saved);
    auto inner = pluginStateIn (saved);
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (inner->getStringAttribute ("activeSlot"), "A");
    auto* other = inner->getChildByName ("OTHER_SLOT");
    ASSERT_NE (other, nullptr);
    EXPECT_DOUBLE_EQ (valueIn (*other, "TARGET"), -12.0) << "a new instance's B is its defaults";

    // B in use, A waiting with its TARGET at -30.
    inner->setAttribute ("activeSlot", "B");
    // OTHER_SLOT holds the waiting slot. The top level stays the active slot's values, with TARGET
    // at -20.
    other->getChildByAttribute ("id", "TARGET")->setAttribute ("value", -30.0);
    auto b = loadOrFail (vst3Bundle());
    ASSERT_NE (b, nullptr);
    const auto edited = withPluginState (saved, *inner);
    b->setStateInformation (edited.getData(), (int) edited.getSize());
    pumpMessages();
    // With B marked active, the loaded value is the top-level -20, not OTHER_SLOT's -30: the top
    // level always holds whichever slot is in use.
    EXPECT_EQ (PluginHost::findParameter (*b, "TARGET")->getCurrentValueAsText(), "-20.0");
    juce::MemoryBlock again;
    b->getStateInformation (again);
    const auto back = pluginStateIn (again);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getStringAttribute ("activeSlot"), "B");
    ASSERT_NE (back->getChildByName ("OTHER_SLOT"), nullptr);
    EXPECT_NEAR (valueIn (*back->getChildByName ("OTHER_SLOT"), "TARGET"), -30.0, 1e-4);
    EXPECT_NEAR (valueIn (*back, "TARGET"), -20.0, 1e-4);

    // From before: no slot in the state.
    inner->removeChildElement (inner->getChildByName ("OTHER_SLOT"), true);
    inner->removeAttribute ("activeSlot");
    auto c = loadOrFail (vst3Bundle());
    ASSERT_NE (c, nullptr);
    const auto old = withPluginState (saved, *inner);
    c->setStateInformation (old.getData(), (int) old.getSize());
    pumpMessages();
    juce::MemoryBlock fromOld;
    c->getStateInformation (fromOld);
    const auto opened = pluginStateIn (fromOld);
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->getStringAttribute ("activeSlot"), "A");
    for (const auto& spec : Parameters::table)
    {
        // BYPASS is left out, so only it may differ between the two slots after opening an older
        // state.
        if (juce::String (spec.id) != "BYPASS")
        {
            EXPECT_NEAR (valueIn (*opened->getChildByName ("OTHER_SLOT"), spec.id), valueIn (*opened, spec.id), 1e-4) << spec.id;
        }
    }
}
