/*
 * Checks that the shared parameter table agrees with everything the processor exposes. The saved
 * state blob and a user preset file must each list exactly the table's IDs at their defaults. The
 * engine's default settings must hold the expected values, with each engine setting fed by one row
 * except the monitor. The table's text formatting must equal what each processor parameter's
 * getText returns. Each test builds a fresh processor.
 */
#include "presets/UserPresets.h"
#include "processor/SafeXml.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

// The documents the plug-in writes list every parameter of the table, in its order, at the
// table's default: the saved state and a user preset file.
namespace
{
// Each PARAM child must name a known row and hold its plain default; an unknown ID ends only this
// helper, through the ASSERT. Sorting both ID lists before comparing makes a missing, extra or
// duplicated row show as unequal arrays.
void expectTableDefaults (const juce::XmlElement& document, const char* what)
{
    SCOPED_TRACE (what);
    juce::StringArray idsInDocument;
    for (auto* param : document.getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        idsInDocument.add (id);
        const auto* spec = Parameters::find (id);
        ASSERT_NE (spec, nullptr) << id;
        EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"), spec->defaultValue) << id;
    }
    // The framework writes the parameters in its own order; the set is what counts.
    idsInDocument.sort (false);
    juce::StringArray ids (Parameters::ids.data(), Parameters::count);
    ids.sort (false);
    EXPECT_EQ (idsInDocument, ids);
}
} // namespace

TEST (ParameterTable, SavedStateAndUserPresetHoldEveryRowAtItsDefault)
{
    VantorelAudioProcessor p;

    juce::MemoryBlock state;
    p.getStateInformation (state);
    // fromStateBlob returns null when the blob does not parse, and the ASSERT then stops the test
    // before the dereference.
    auto stateDocument = SafeXml::fromStateBlob (state.getData(), (int) state.getSize());
    ASSERT_NE (stateDocument, nullptr);
    expectTableDefaults (*stateDocument, "saved state");

    // The temporary file is deleted when it goes out of scope at the end of the test.
    juce::TemporaryFile file (".xml");
    ASSERT_TRUE (UserPresets::save (p.apvts, file.getFile()));
    auto presetDocument = juce::parseXML (file.getFile());
    ASSERT_NE (presetDocument, nullptr);
    expectTableDefaults (*presetDocument, "user preset");
}

TEST (ParameterTable, EngineStartsFromTheTableDefaults)
{
    const auto settings = Parameters::defaultEngineSettings();
    // These are engine units, not parameter units: INPUT and KEYGAIN default to 0 but expect 1.0;
    // MIX and LINK default to 100 but expect 1.0. DETMODE's index 1 and LFBIAS's 60 pass through
    // unchanged.
    EXPECT_FLOAT_EQ (settings[EngineSetting::inputGain], 1.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::mix], 1.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::downwardThreshold], -12.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::range], 12.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::attack], 1.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::release], 144.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::detectorMode], 1.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::lookahead], 5.1f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::sidechainCutoff], 60.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::clipMode], 0.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::oversampling], 0.0f);

    EXPECT_FLOAT_EQ (settings[EngineSetting::keySource], 0.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::keyGain], 1.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::stereoMode], 0.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::link], 1.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::linkedDetection], 0.0f);
    EXPECT_FLOAT_EQ (settings[EngineSetting::monitor], 0.0f);

    // Every setting the engine takes is reached by exactly one parameter, but the monitor: the
    // processor sets it from the editor, unsaved and unautomated.
    int routed[static_cast<int> (EngineSetting::count)] {};
    // routed starts at zero, and rows whose target is none add nothing to it.
    for (const auto& spec : Parameters::table)
        if (spec.target != EngineSetting::none)
            ++routed[static_cast<int> (spec.target)];
    for (int i = 0; i < static_cast<int> (EngineSetting::count); ++i)
        EXPECT_EQ (routed[i], i == static_cast<int> (EngineSetting::monitor) ? 0 : 1) << "engine setting " << i;
}

TEST (ParameterTable, TextMatchesWhatTheProcessorShows)
{
    VantorelAudioProcessor p;
    for (int i = 0; i < Parameters::count; ++i)
    {
        const auto& spec = Parameters::table[i];
        // This relies on table row i being processor parameter i, which ParameterTests also
        // checks.
        auto* parameter = p.getParameters()[i];
        // The two ends, the middle and two off-grid points.
        for (float x : { 0.0f, 0.137f, 0.5f, 0.81f, 1.0f })
        {
            // Both sides format the same plain value, which comes from the parameter's own range,
            // so only the formatting is compared.
            const float value = dynamic_cast<juce::RangedAudioParameter*> (parameter)->convertFrom0to1 (x);
            EXPECT_EQ (Parameters::toText (spec, value), parameter->getText (x, 0)) << spec.id << " at " << x;
        }
    }
}
