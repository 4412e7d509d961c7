#include "support/SecondDifference.h"
#include "support/WindowedEditor.h"

#include <cmath>

// A and B: two complete settings held by the processor, switched and copied in the preset bar,
// saved with the host's state and in nothing else.

namespace
{
// A setting far from the defaults in level, curve, detector and mix.
const std::pair<const char*, float> settingB[] = {
    { ParamIDs::input, 6.0f }, { ParamIDs::target, -24.0f }, { ParamIDs::downwardRatio, 8.0f }, { ParamIDs::makeup, 4.0f },
    { ParamIDs::detectorMode, 0.0f }, { ParamIDs::mix, 70.0f }, { ParamIDs::link, 40.0f },
};

std::vector<float> valuesOf (const SettingSlots& s, bool active) { return active ? s.active() : s.other(); }
} // namespace

TEST (Slots, SwitchCopyAndUndoInThePresetBar)
{
    WindowedEditor e;
    auto& slots = e.processor.settingSlots;
    const auto defaults = slots.active();
    EXPECT_EQ (slots.other(), defaults) << "a new instance starts with A = B";
    EXPECT_EQ (e.button ("slotButton").getButtonText(), "A");

    setReal (e.processor, ParamIDs::target, -20.0f); // A
    e.click (e.centreOf ("slotButton"));
    EXPECT_TRUE (slots.bIsActive());
    EXPECT_EQ (e.button ("slotButton").getButtonText(), "B");
    EXPECT_EQ (slots.active(), defaults) << "B as it was";
    for (auto [id, value] : settingB)
        setReal (e.processor, id, value);
    const auto b = slots.active();

    e.click (e.centreOf ("slotButton"));
    EXPECT_FALSE (slots.bIsActive());
    EXPECT_FLOAT_EQ (real (e.processor, ParamIDs::target), -20.0f);
    EXPECT_EQ (slots.other(), b);
    EXPECT_FLOAT_EQ (real (e.processor, ParamIDs::bypass), 0.0f);

    // BYPASS stays as it is across a switch.
    setReal (e.processor, ParamIDs::bypass, 1.0f);
    e.click (e.centreOf ("slotButton"));
    EXPECT_FLOAT_EQ (real (e.processor, ParamIDs::bypass), 1.0f);
    EXPECT_EQ (slots.active(), b);

    // Undo takes back the switch, slot and all; redo does it again.
    e.key (false);
    EXPECT_FALSE (slots.bIsActive());
    EXPECT_FLOAT_EQ (real (e.processor, ParamIDs::target), -20.0f);
    EXPECT_EQ (slots.other(), b);
    e.key (true);
    EXPECT_TRUE (slots.bIsActive());
    EXPECT_EQ (slots.active(), b);

    // Copy: the other slot becomes what is in use; undo gives the old one back.
    const auto a = slots.other();
    e.click (e.centreOf ("copyButton"));
    EXPECT_EQ (slots.other(), b);
    e.key (false);
    EXPECT_EQ (slots.other(), a);

    // A preset loads into the slot in use only.
    byId<PresetBar> (e.ui(), "presetBar").selectPreset (3);
    EXPECT_NE (slots.active(), b);
    EXPECT_EQ (slots.other(), a);
}

TEST (Slots, SavedWithTheStateAndInNothingElse)
{
    VantorelAudioProcessor p;
    setReal (p, ParamIDs::target, -20.0f);
    p.settingSlots.switchSlots();
    for (auto [id, value] : settingB)
        setReal (p, id, value);
    juce::MemoryBlock state;
    p.getStateInformation (state);

    VantorelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (restored.settingSlots.bIsActive());
    for (bool active : { true, false })
    {
        const auto want = valuesOf (p.settingSlots, active), got = valuesOf (restored.settingSlots, active);
        ASSERT_EQ (want.size(), got.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR (got[i], want[i], 1e-6f) << (active ? "active " : "other ") << i;
    }
    EXPECT_FLOAT_EQ (real (restored, ParamIDs::target), -24.0f);
    EXPECT_EQ (restored.apvts.state.getChildWithName (SettingSlots::otherTag).isValid(), false)
        << "the other slot never enters the parameter tree";

    // A state saved before there were slots: both slots are what it restores.
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    xml->removeChildElement (xml->getChildByName (SettingSlots::otherTag), true);
    xml->removeAttribute (SettingSlots::activeAttribute);
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*xml, old);
    VantorelAudioProcessor fromOld;
    fromOld.settingSlots.switchSlots(); // whatever it held before
    fromOld.setStateInformation (old.getData(), (int) old.getSize());
    EXPECT_FALSE (fromOld.settingSlots.bIsActive());
    EXPECT_EQ (fromOld.settingSlots.other(), fromOld.settingSlots.active());
    EXPECT_FLOAT_EQ (real (fromOld, ParamIDs::target), -24.0f);

    // A user preset holds the settings in use and nothing of the other slot.
    EditorFixture e;
    e.processor.setStateInformation (state.getData(), (int) state.getSize());
    e.bar().savePreset ("Slot check");
    pumpMessages();
    const auto file = UserPresets::folder().getChildFile ("Slot check.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.contains (SettingSlots::otherTag));
    EXPECT_FALSE (text.contains (SettingSlots::activeAttribute));

    // A damaged slot in a state: what is missing or not a number takes the active slot's value.
    xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* other = xml->getChildByName (SettingSlots::otherTag);
    other->getChildByAttribute ("id", ParamIDs::target)->setAttribute ("value", "nan");
    other->removeChildElement (other->getChildByAttribute ("id", ParamIDs::makeup), true);
    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*xml, damaged);
    VantorelAudioProcessor fromDamaged;
    fromDamaged.setStateInformation (damaged.getData(), (int) damaged.getSize());
    fromDamaged.settingSlots.switchSlots();
    EXPECT_FLOAT_EQ (real (fromDamaged, ParamIDs::target), -24.0f) << "taken from the active slot";
    EXPECT_FLOAT_EQ (real (fromDamaged, ParamIDs::makeup), 4.0f);
}

// Switching between two far-apart settings under a steady tone is as smooth as moving a control:
// the same click measure as for controls moved through the host, on the same tones (the curves'
// controls on a quiet tone being lifted, where moving them changes no attack's work).
TEST (Slots, SwitchingUnderASteadyToneDoesNotClick)
{
    struct Case
    {
        std::vector<std::pair<const char*, float>> b;
        float amplitude;
    };
    const Case cases[] = {
        { { { ParamIDs::input, 6.0f }, { ParamIDs::makeup, 4.0f }, { ParamIDs::mix, 70.0f }, { ParamIDs::link, 40.0f },
            { ParamIDs::lookahead, 12.0f } }, 0.25f },
        { { { ParamIDs::target, -30.0f }, { ParamIDs::range, 30.0f }, { ParamIDs::upwardRatio, 8.0f }, { ParamIDs::upwardFloor, -40.0f },
          }, 0.01f },
        { { { ParamIDs::stereoMode, 1.0f } }, 0.01f },
        { { { ParamIDs::stereoMode, 1.0f } }, 0.25f },
        { { { ParamIDs::keySource, 1.0f } }, 0.01f },
    };
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    for (const auto& c : cases)
    {
        VantorelAudioProcessor p;
        p.settingSlots.switchSlots();
        for (auto [id, value] : c.b)
            setReal (p, id, value);
        p.settingSlots.switchSlots(); // A (defaults) in use, B waiting
        prepareLikeAHost (p, rate, block);

        const int change = 94 * block, n = change + 3 * (int) rate;
        juce::AudioBuffer<float> out (2, n);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        int latency = p.getLatencySamples();
        for (int start = 0; start < n; start += block)
        {
            if (start == change)
            {
                p.settingSlots.switchSlots();
                latency = juce::jmax (latency, p.getLatencySamples());
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (ch, i, c.amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * (start + i) / rate));
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, buffer, ch, 0, juce::jmin (block, n - start));
        }
        auto largest = [&out] (int from, int to) { return largestSecondDifference (out, from, to); };
        const int half = (int) rate / 2;
        const float steady = juce::jmax (largest (change - half, change), largest (n - half, n));
        ASSERT_GT (steady, 0.0f);
        EXPECT_LE (largest (change, change + latency + (int) (0.05 * rate)) / steady, 1.25f) << "tone " << c.amplitude;
    }
}
