/*
 * Pins the processor's 24 parameters against a hand-written table of IDs, names, ranges,
 * intervals, skews and defaults, kept in host order. It then checks the choice lists, the attack
 * text, the values at mid-travel and snapping to the interval. Each test builds a fresh processor
 * and goes through the fixture's real and setReal.
 */
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
// Expected values for one parameter; interval and skew are compared only for float rows.
struct ParameterRow
{
    const char* id;
    const char* name;
    float minimum, maximum, interval, skew, defaultValue;
    // For choice and bool rows, this is the expected getNumSteps: 2 for bools, 3 or 4 for choices.
    int numChoices; // 0 for floats
};

// The parameter table, in the order the host lists it.
const ParameterRow rows[] = {
    { "INPUT", "Input Level", -36.0f, 36.0f, 0.01f, 1.0f, 0.0f, 0 },
    { "MIX", "Mix", 0.0f, 100.0f, 0.01f, 1.0f, 100.0f, 0 },
    { "TARGET", "Target Level", -30.0f, 0.0f, 0.1f, 1.0f, -12.0f, 0 },
    { "RANGE", "Range", 3.0f, 30.0f, 0.1f, 1.0f, 12.0f, 0 },
    { "ATTACK", "Attack", 0.005f, 250.0f, 0.005f, 0.4f, 1.0f, 0 },
    { "RELEASE", "Release", 10.0f, 2500.0f, 0.1f, 0.4f, 144.0f, 0 },
    { "DETMODE", "Detector Mode", 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, 3 },
    { "UPWRATIO", "Upward Ratio", 1.0f, 8.0f, 0.01f, 0.5f, 2.0f, 0 },
    { "UPWKNEE", "Upward Knee", 0.0f, 72.0f, 0.1f, 0.5f, 6.0f, 0 },
    { "DOWNRATIO", "Downward Ratio", 1.0f, 100.0f, 0.01f, 0.4f, 4.0f, 0 },
    { "DOWNKNEE", "Downward Knee", 0.0f, 72.0f, 0.1f, 0.5f, 24.0f, 0 },
    { "MAKEUP", "Makeup", -36.0f, 36.0f, 0.01f, 1.0f, 0.0f, 0 },
    { "CLIPMODE", "Clipper Mode", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, 3 },
    { "AUTOGAIN", "Auto Gain", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 2 },
    { "BYPASS", "Bypass", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 2 },
    { "LOOKAHEAD", "Lookahead", 0.0f, 20.0f, 0.1f, 1.0f, 5.1f, 0 },
    { "LFBIAS", "LF Bias", 20.0f, 250.0f, 0.1f, 0.5f, 60.0f, 0 },
    { "OVERSAMPLING", "Oversampling", 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, 4 },
    { "FLOOR", "Floor", -100.0f, -30.0f, 0.1f, 1.0f, -58.0f, 0 },
    { "KEY", "Key", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 2 },
    { "KEYGAIN", "Key Gain", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f, 0 },
    { "STEREO", "Stereo Mode", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 2 },
    { "LINK", "Stereo Link", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, 0 },
    { "LINKDET", "Link Detection", 0.0f, 2.0f, 1.0f, 1.0f, 0.0f, 3 },
};
} // namespace

TEST (Parameters, TableOrderNamesRangesAndDefaults)
{
    VantorelAudioProcessor p;
    const auto& params = p.getParameters();
    // The loop below uses this same literal 24 to index rows.
    ASSERT_EQ (params.size(), 24);

    for (int i = 0; i < 24; ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), row.id);
        EXPECT_EQ (juce::String (Parameters::table[i].id), row.id);
        EXPECT_EQ (ranged->getName (100), row.name);
        // The version hint is the 1-based position, so INPUT is 1 and LINKDET is 24.
        EXPECT_EQ (ranged->getVersionHint(), i + 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // A fresh processor's current value must already be the default; the next line checks the
        // declared default separately, by mapping the normalised default back to a plain value.
        EXPECT_FLOAT_EQ (real (p, row.id), row.defaultValue);
        EXPECT_FLOAT_EQ (ranged->convertFrom0to1 (ranged->getDefaultValue()), row.defaultValue);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        // Choice and bool ranges still run 0 to choices-1, which is why their min and max rows
        // read 0..2, 0..1 or 0..3.
        if (row.numChoices == 0)
        {
            EXPECT_FLOAT_EQ (range.interval, row.interval);
            EXPECT_FLOAT_EQ (range.skew, row.skew);
            // Index 4 is ATTACK, the only float row whose label is "ms"; every other float row has
            // an empty label.
            EXPECT_EQ (ranged->getLabel(), juce::String (i == 4 ? "ms" : ""));
        }
        else
            EXPECT_EQ (ranged->getNumSteps(), row.numChoices);
    }
}

TEST (Parameters, ChoiceListsAreExact)
{
    VantorelAudioProcessor p;
    auto choices = [&] (const char* id) { return dynamic_cast<juce::AudioParameterChoice*> (p.apvts.getParameter (id))->choices; };
    EXPECT_EQ (choices ("DETMODE"), (juce::StringArray { "RMS", "Peak", "LOUD" }));
    EXPECT_EQ (choices ("CLIPMODE"), (juce::StringArray { "OFF", "SOFT", "HARD" }));
    EXPECT_EQ (choices ("OVERSAMPLING"), (juce::StringArray { "OFF", "2x", "4x", "8x" }));
    // AUTOGAIN and BYPASS must be bool parameters, not two-entry choices.
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p.apvts.getParameter ("AUTOGAIN")), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p.apvts.getParameter ("BYPASS")), nullptr);
}

TEST (Parameters, AttackText)
{
    VantorelAudioProcessor p;
    auto* attack = p.apvts.getParameter ("ATTACK");
    // Below 0.1 ms the text has three decimals and from 0.1 on it has two, so 0.095 reads "0.095"
    // and 0.1 reads "0.10". The length argument of 2 does not shorten the text, as "250.00" shows.
    const std::pair<float, const char*> cases[] = { { 0.005f, "0.005" }, { 0.095f, "0.095" }, { 0.1f, "0.10" }, { 1.0f, "1.00" }, { 250.0f, "250.00" } };
    for (auto [value, text] : cases)
        EXPECT_EQ (attack->getText (attack->convertTo0to1 (value), 2), text) << value;
}

TEST (Parameters, SkewsPlaceTheseValuesAtTheMiddle)
{
    VantorelAudioProcessor p;
    const std::pair<const char*, float> cases[] = {
        { "ATTACK", 44.2f }, { "RELEASE", 450.2f }, { "UPWRATIO", 2.75f }, { "UPWKNEE", 18.0f }, { "DOWNKNEE", 18.0f },
        { "DOWNRATIO", 18.5f }, { "LFBIAS", 77.5f }, { "TARGET", -15.0f }, { "RANGE", 16.5f }, { "LOOKAHEAD", 10.0f },
        { "INPUT", 0.0f }, { "MAKEUP", 0.0f }, { "MIX", 50.0f }
    };
    // With skew s the mid value is start + (end-start)·0.5^(1/s). ATTACK gives 0.005 +
    // 249.995·0.1768 ≈ 44.2 and RELEASE gives 10 + 2490·0.1768 ≈ 450.2. UPWRATIO gives 1 + 7·0.25
    // = 2.75 and LFBIAS gives 20 + 230·0.25 = 77.5. Rows with skew 1 sit at the plain midpoint,
    // such as TARGET at -15 and RANGE at 16.5.
    for (auto [id, value] : cases)
        EXPECT_NEAR (p.apvts.getParameter (id)->convertFrom0to1 (0.5f), value, 1e-3f) << id;
}

TEST (Parameters, ValuesSnapToTheInterval)
{
    VantorelAudioProcessor p;
    // Values snap relative to the range start: RELEASE has an interval of 0.1 and moves from
    // 144.04 to 144.0. For ATTACK, (1.0024 − 0.005) / 0.005 ≈ 199.48, which rounds to 199 steps
    // and so to 1.0.
    setReal (p, "RELEASE", 144.04f);
    EXPECT_NEAR (real (p, "RELEASE"), 144.0f, 1e-4f);
    setReal (p, "ATTACK", 1.0024f);
    EXPECT_NEAR (real (p, "ATTACK"), 1.0f, 1e-5f);
}
