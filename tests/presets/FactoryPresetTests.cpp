/*
 * Checks the factory preset list and name sanitising without any editor. The list holds eight
 * named presets in a fixed order, each listing eighteen parameters, FLOOR among them and
 * OVERSAMPLING never. Applying a preset sets only the parameters it lists. Parsing gives nothing
 * for empty, truncated or foreign documents, and keeps only the usable presets from a mixed one.
 */
#include "presets/FactoryPresets.h"
#include "presets/PresetLibrary.h"
#include "presets/UserPresets.h"
#include "support/PresetFixture.h"

TEST (FactoryPresetLibrary, EightPresetsInOrder)
{
    const auto presets = FactoryPresets::embedded();
    const char* expected[] = { "Default Settings", "Maximizer", "Mastering Gentle Glue", "Dynamic Density",
                               "Loud Master", "Parallel Punch", "Vocal Leveler", "Drum Bus Enhancer" };
    ASSERT_EQ (presets.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (presets[i].name, expected[i]);
        EXPECT_EQ (presets[i].parameters.getNumProperties(), 18);
        EXPECT_TRUE (presets[i].parameters.hasProperty ("FLOOR"));
        EXPECT_FALSE (presets[i].parameters.hasProperty ("OVERSAMPLING"));
    }
}

TEST (FactoryPresetLibrary, ApplyingSetsListedParametersOnly)
{
    VantorelAudioProcessor p;
    setReal (p, "OVERSAMPLING", 2.0f);
    setReal (p, "MAKEUP", 7.0f);
    const auto presets = FactoryPresets::embedded();
    // MAKEUP was set to 7 and reads 0 after this, so Maximizer lists it. OVERSAMPLING keeps the 2
    // set above because no factory preset lists it.
    FactoryPresets::apply (presets[1], p.apvts); // Maximizer
    EXPECT_FLOAT_EQ (real (p, "DOWNRATIO"), 100.0f);
    EXPECT_FLOAT_EQ (real (p, "LOOKAHEAD"), 20.0f);
    EXPECT_FLOAT_EQ (real (p, "INPUT"), 5.0f);
    EXPECT_FLOAT_EQ (real (p, "MAKEUP"), 0.0f);
    EXPECT_FLOAT_EQ (real (p, "OVERSAMPLING"), 2.0f) << "a factory preset never changes oversampling";

    FactoryPresets::apply (presets[5], p.apvts); // Parallel Punch
    EXPECT_FLOAT_EQ (real (p, "MIX"), 60.0f);
    EXPECT_FLOAT_EQ (real (p, "CLIPMODE"), 0.0f);

    // Default Settings must bring every parameter except OVERSAMPLING back to a freshly built
    // processor's value, undoing Maximizer and Parallel Punch.
    FactoryPresets::apply (presets[0], p.apvts);
    VantorelAudioProcessor fresh;
    for (auto* id : Parameters::ids)
    {
        if (juce::String (id) != "OVERSAMPLING")
        {
            EXPECT_FLOAT_EQ (real (p, id), real (fresh, id)) << id;
        }
    }
}

TEST (FactoryPresetLibrary, BrokenOrForeignDocumentsGiveNothing)
{
    EXPECT_TRUE (FactoryPresets::parse ("").empty());
    EXPECT_TRUE (FactoryPresets::parse ("<FactoryPresets><Preset name=").empty());
    EXPECT_TRUE (FactoryPresets::parse ("<Other><Preset name=\"x\"/></Other>").empty());
    // The preset with an empty name and the Junk element are skipped, which leaves one preset.
    // When MIX is listed twice, the later value, 7, wins.
    const auto some = FactoryPresets::parse (R"(<FactoryPresets><Preset name=""/><Junk/><Preset name="A"><PARAM id="MIX" value="5"/><PARAM id="MIX" value="7"/></Preset></FactoryPresets>)");
    ASSERT_EQ (some.size(), 1u);
    EXPECT_FLOAT_EQ ((float) some[0].parameters.getProperty ("MIX"), 7.0f);
}

TEST (PresetNames, Sanitising)
{
    // Spaces are trimmed from both ends, and '/' and ':' each become '_'.
    EXPECT_EQ (PresetLibrary::sanitisePresetName ("  Bass / Drums: live  "), "Bass _ Drums_ live");
    // Forty characters are cut to the first thirty.
    EXPECT_EQ (PresetLibrary::sanitisePresetName (juce::String::repeatedString ("abcd", 10)), juce::String::repeatedString ("abcd", 10).substring (0, 30));
    // A name of spaces only trims to the empty string, which saving reports as an empty name.
    EXPECT_EQ (PresetLibrary::sanitisePresetName ("   "), "");
    EXPECT_EQ (PresetLibrary::sanitisePresetName ("a*b?c\"d<e>f|g\\h"), "a_b_c_d_e_f_g_h");
}
