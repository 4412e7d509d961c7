/*
 * Checks how the processor saves and restores its state: parameters, editor width and height, and
 * theme go into one XML document inside the framework's binary envelope. The helpers in the
 * anonymous namespace serialize a processor, wrap hand-written XML in that envelope, load a block
 * back and read every parameter in table order. With them, each test can build a state, load it
 * into another instance and compare. Later tests feed missing, malformed, foreign and out-of-range
 * data, expecting it to be ignored or clamped into the parameter ranges, and check that restoring
 * updates the reported latency whether or not the host has prepared.
 */
#include "processor/EditorSize.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock stateOf (VantorelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Precondition: xmlText must be well-formed, because the parsed element is dereferenced directly.
juce::MemoryBlock wrap (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    auto xml = juce::parseXML (xmlText);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

void load (VantorelAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Values come in Parameters::ids order, so two vectors compare equal only when every parameter
// matches exactly, with no tolerance.
std::vector<float> allValues (VantorelAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* id : Parameters::ids)
        values.push_back (real (p, id));
    return values;
}

// Used where the loaded text may be garbage: each value must be finite and within its parameter's
// range start..end, and a failure prints the id.
void expectInRange (VantorelAudioProcessor& p)
{
    for (auto* id : Parameters::ids)
    {
        const auto& range = p.apvts.getParameterRange (id);
        const float v = real (p, id);
        EXPECT_TRUE (std::isfinite (v)) << id;
        EXPECT_GE (v, range.start) << id;
        EXPECT_LE (v, range.end) << id;
    }
}
} // namespace

TEST (State, DocumentLayout)
{
    VantorelAudioProcessor p;
    const auto block = stateOf (p);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VantorelBandsParams");
    // Defaults written by a fresh instance: 1000 by 750, with the light theme stored as "0".
    EXPECT_EQ (xml->getStringAttribute ("editorWidth"), "1000");
    EXPECT_EQ (xml->getStringAttribute ("editorHeight"), "750");
    EXPECT_EQ (xml->getStringAttribute ("darkTheme"), "0");
    // One element per parameter, in the order the parameter tree keeps them.
    juce::StringArray ids;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ids.add (param->getStringAttribute ("id"));
        EXPECT_TRUE (param->hasAttribute ("value"));
    }
    // The count check plus the once-each check below together mean no parameter is missing or
    // duplicated.
    EXPECT_EQ (ids.size(), Parameters::count);
    for (auto* id : Parameters::ids)
        EXPECT_EQ (std::count (ids.begin(), ids.end(), juce::String (id)), 1) << id;
    const auto* target = xml->getChildByAttribute ("id", "TARGET");
    ASSERT_NE (target, nullptr);
    // Checks the exact stored text of TARGET's default, not just its number.
    EXPECT_EQ (target->getStringAttribute ("value"), "-12.0");
}

TEST (State, RoundTripRestoresEveryParameterAndTheEditorSettings)
{
    VantorelAudioProcessor a;
    const float values[] = { -3.5f, 42.0f, -20.0f, 7.5f, 12.5f, 800.0f, 2.0f, 3.3f, 10.0f, 55.0f, 1.0f, 4.25f, 2.0f, 1.0f, 1.0f, 0.0f, 180.0f, 3.0f, -72.5f,
                             1.0f, -7.25f, 1.0f, 35.0f, 1.0f };
    // Keeps the value list in step with the table: adding a parameter stops this compiling until a
    // value is added here.
    static_assert (std::size (values) == Parameters::count);
    for (int i = 0; i < Parameters::count; ++i)
        setReal (a, Parameters::table[i].id, values[i]);
    a.editorWidth = 1200;
    a.editorHeight = 900;
    a.darkTheme = true;

    VantorelAudioProcessor b;
    // Loading into a second instance means b's values can only come from the block.
    load (b, stateOf (a));
    for (int i = 0; i < Parameters::count; ++i)
        EXPECT_NEAR (real (b, Parameters::table[i].id), values[i], 1e-4f) << Parameters::table[i].id;
    EXPECT_EQ (b.editorWidth, 1200);
    EXPECT_EQ (b.editorHeight, 900);
    EXPECT_TRUE (b.darkTheme);

    VantorelAudioProcessor fresh, c;
    load (c, stateOf (fresh));
    // A fresh instance's state loaded back must reproduce its defaults exactly, and below, the
    // 1000 by 750 light editor.
    EXPECT_EQ (allValues (c), allValues (fresh));
    EXPECT_EQ (c.editorWidth, 1000);
    EXPECT_EQ (c.editorHeight, 750);
    EXPECT_FALSE (c.darkTheme);
}

// A session saved before FLOOR existed names every parameter but that one: it loads with FLOOR at
// its default whatever the instance had, and everything else as saved.
TEST (State, AStateFromBeforeAParameterExistedGivesItItsDefault)
{
    VantorelAudioProcessor saved;
    setReal (saved, "TARGET", -20.0f);
    auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (saved).getData(), (int) stateOf (saved).getSize());
    ASSERT_NE (xml, nullptr);
    // Dropping FLOOR's element imitates a session saved before that parameter existed; passing
    // true deletes the removed element.
    xml->removeChildElement (xml->getChildByAttribute ("id", ParamIDs::upwardFloor), true);
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*xml, old);

    VantorelAudioProcessor p;
    // Moving FLOOR away from its default first shows that the load resets it rather than leaving
    // the instance's value.
    setReal (p, ParamIDs::upwardFloor, -90.0f);
    load (p, old);
    EXPECT_FLOAT_EQ (real (p, ParamIDs::upwardFloor), Parameters::find (ParamIDs::upwardFloor)->defaultValue);
    EXPECT_FLOAT_EQ (real (p, "TARGET"), -20.0f);
}

TEST (State, MissingEditorAttributesGiveEightHundredBySixHundredDark)
{
    // A bare tree, as a user preset file holds it.
    VantorelAudioProcessor p;
    // The root has no editor attributes, so the fields fall back to 800, 600 and dark, unlike the
    // 1000 by 750 light values a fresh instance writes.
    load (p, wrap (R"(<VantorelBandsParams><PARAM id="TARGET" value="-18"/></VantorelBandsParams>)"));
    EXPECT_NEAR (real (p, "TARGET"), -18.0f, 1e-5f);
    EXPECT_EQ (p.editorWidth, 800);
    EXPECT_EQ (p.editorHeight, 600);
    EXPECT_TRUE (p.darkTheme);
    EXPECT_FLOAT_EQ (real (p, "RELEASE"), 144.0f) << "parameters without an element keep their value";
}

TEST (State, ThemeAttributeText)
{
    // The cases expect leading white space to be skipped and the empty string to read as light.
    const std::pair<const char*, bool> cases[] = { { "1", true }, { "true", true }, { "yes", true }, { " Y", true },
                                                   { "0", false }, { "false", false }, { "no", false }, { "", false } };
    for (auto [text, dark] : cases)
    {
        VantorelAudioProcessor p;
        // Each case uses a fresh processor, so a result cannot be left over from the previous
        // case.
        load (p, wrap (juce::String ("<VantorelBandsParams darkTheme=\"") + text + "\"/>"));
        EXPECT_EQ (p.darkTheme, dark) << text;
    }
}

TEST (State, BadDataChangesNothing)
{
    VantorelAudioProcessor p;
    setReal (p, "TARGET", -25.0f);
    p.editorWidth = 900;
    // Snapshot taken before any bad load; every bad block below must leave it, and the width of
    // 900, untouched.
    const auto before = allValues (p);

    juce::MemoryBlock valid = stateOf (p);
    juce::Random random (1234);
    std::vector<juce::MemoryBlock> bad;
    bad.emplace_back();                                                     // empty
    // Half the block: the header is intact but the text is cut off.
    bad.emplace_back (valid.getData(), valid.getSize() / 2);                // truncated
    bad.emplace_back (valid.getData(), 6);                                  // shorter than the header
    {
        juce::MemoryBlock noise (4096);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        bad.push_back (noise);                                              // random bytes
    }
    {
        juce::MemoryBlock wrongMagic = valid;
        // The envelope begins with the framework's magic number; flipping bits in its first byte
        // spoils the header while the rest stays valid.
        static_cast<char*> (wrongMagic.getData())[0] ^= 0x5a;
        bad.push_back (wrongMagic);
    }
    // A well-formed envelope whose root tag is not VantorelBandsParams; both its TARGET and its
    // editorWidth must be ignored.
    bad.push_back (wrap (R"(<OtherPluginState editorWidth="300"><PARAM id="TARGET" value="-3"/></OtherPluginState>)"));
    {
        const juce::String text = "<VantorelBandsParams><PARAM id=";
        bad.emplace_back (text.toRawUTF8(), text.getNumBytesAsUTF8()); // plain text, no envelope
    }

    for (const auto& block : bad)
    {
        load (p, block);
        // A null pointer with zero size is also tried after every bad block.
        p.setStateInformation (nullptr, 0);
        EXPECT_EQ (allValues (p), before);
        EXPECT_EQ (p.editorWidth, 900);
    }
}

TEST (State, NonNumericAndOutOfRangeValuesEndInsideTheRanges)
{
    VantorelAudioProcessor p;
    // One document holds non-numbers, infinities, values far outside their ranges, a non-PARAM
    // element and an unknown id.
    load (p, wrap (R"(<VantorelBandsParams editorWidth="abc">
        <PARAM id="INPUT" value="nan"/><PARAM id="MIX" value="1e9"/><PARAM id="TARGET" value="-inf"/>
        <PARAM id="RANGE" value="banana"/><PARAM id="ATTACK" value="-5"/><PARAM id="RELEASE" value="inf"/>
        <PARAM id="DETMODE" value="17"/><PARAM id="OVERSAMPLING" value="-2"/><PARAM id="LOOKAHEAD" value="NaN"/>
        <OTHER id="UPWRATIO" value="nan"/>
        <PARAM id="LFBIAS" value="1e-30"/><PARAM id="UNKNOWN" value="5"/></VantorelBandsParams>)"));
    expectInRange (p);
    // Per these expectations, 1e9 ends at MIX's top of 100, and 17 for DETMODE ends at its highest
    // choice, 2.
    EXPECT_FLOAT_EQ (real (p, "MIX"), 100.0f);
    EXPECT_FLOAT_EQ (real (p, "DETMODE"), 2.0f);
    // The test pins editorWidth "abc" to 0, the framework's integer reading of a non-number,
    // rather than to a default.
    EXPECT_EQ (p.editorWidth, 0) << "the framework's reading of a non-number";
}

TEST (State, RestoreBeforeAndAfterPrepareReportsTheRestoredLatency)
{
    VantorelAudioProcessor source;
    setReal (source, "LOOKAHEAD", 0.0f);
    setReal (source, "OVERSAMPLING", 2.0f);
    const auto block = stateOf (source);

    VantorelAudioProcessor before;
    // Before prepare, the loaded state reports latency 0; the restored latency shows only once
    // prepareLikeAHost runs.
    load (before, block);
    EXPECT_EQ (before.getLatencySamples(), 0);
    prepareLikeAHost (before, 48000.0, 256);
    EXPECT_EQ (before.getLatencySamples(), 240);

    VantorelAudioProcessor after;
    prepareLikeAHost (after, 48000.0, 256);
    // This is the latency with default settings after prepare; the load below must change the
    // report at once, without a new prepare.
    EXPECT_EQ (after.getLatencySamples(), 960);
    load (after, block);
    EXPECT_EQ (after.getLatencySamples(), 240);
}

TEST (EditorSizeLimits, RestoredSizesAreBroughtIntoTheWindowLimits)
{
    // Each tuple holds input width, input height, expected width and expected height. The cases
    // bound sizes between 750 by 562 and 1250 by 937: 100000 by 5 gives the maximum, zero or
    // negative sizes give the minimum, and in-range sizes pass unchanged.
    const std::tuple<int, int, int, int> cases[] = { { 1000, 750, 1000, 750 }, { 100000, 5, 1250, 937 }, { -5, -5, 750, 562 },
                                                     { 800, 600, 800, 600 }, { 0, 0, 750, 562 }, { 1250, 937, 1250, 937 } };
    for (auto [w, h, ew, eh] : cases)
    {
        const auto size = EditorSize::constrain (w, h);
        EXPECT_EQ (size.width, ew) << w;
        EXPECT_EQ (size.height, eh) << w;
    }
}
