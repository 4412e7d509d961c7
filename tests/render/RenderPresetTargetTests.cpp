// Presets by name (the editor's factory document and user folder) and the loudness target.

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace RenderTest;

namespace
{
std::string path (const juce::File& f) { return f.getFullPathName().toStdString(); }

std::unique_ptr<juce::XmlElement> factoryDocument()
{
    return juce::XmlDocument::parse (juce::File (VANTOREL_SOURCE_DIR).getChildFile ("resources/factory_presets.xml"));
}
} // namespace

// Each factory preset by name gives the plug-in the document's values (--param on top), and the
// engine copy behind the gain readouts still matches the plug-in sample for sample.
TEST (RenderPresets, FactoryPresetsSetTheDocumentsValues)
{
    Scratch scratch;
    const auto audio = quietThenLoud (1.0, 44100.0);
    writeWav (scratch ("in.wav"), audio, 44100.0, 24);
    const auto document = factoryDocument();
    ASSERT_NE (document, nullptr);
    int presets = 0;
    for (auto* preset : document->getChildWithTagNameIterator ("Preset"))
    {
        const auto name = preset->getStringAttribute ("name");
        SCOPED_TRACE (name);
        const auto run = render ({ path (scratch ("in.wav")), path (scratch ("out.wav")), "--preset", name.toStdString(),
                                   "--param", "MAKEUP=1.5", "--json", path (scratch ("r.json")) });
        ASSERT_EQ (run.code, 0) << run.output;
        const auto file = fileEntry (readJson (scratch ("r.json")), 0);
        EXPECT_EQ (file["preset"]["name"].toString(), name);
        for (auto* param : preset->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            const auto shown = file["settings"][juce::Identifier (id)].toString();
            if (id == "MAKEUP")
            {
                EXPECT_NEAR (shown.getDoubleValue(), 1.5, 1.0e-6);
            }
            else if (shown.containsOnly ("-.0123456789"))
            {
                EXPECT_NEAR (shown.getDoubleValue(), param->getDoubleAttribute ("value"), 1.0e-4) << id;
            }
        }
        EXPECT_TRUE (file["gain"]["source"].toString().contains ("identical")) << file["gain"]["source"].toString();
        ++presets;
    }
    EXPECT_EQ (presets, 8);
}

// A user preset saved where the editor saves them (under a scratch HOME) is found by its name.
TEST (RenderPresets, UserPresetFromTheEditorsFolder)
{
    Scratch scratch;
    writeWav (scratch ("in.wav"), sine (440.0, -20.0, 0.5, 44100.0), 44100.0, 24);
    const auto folder = scratch ("home/Documents/Halvaric/Presets/Presets");
    folder.createDirectory();
    folder.getChildFile ("My Glue.xml").replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VantorelBandsParams><PARAM id=\"TARGET\" value=\"-22.5\"/>"
        "<PARAM id=\"OVERSAMPLING\" value=\"2\"/><PARAM id=\"DETMODE\" value=\"2\"/></VantorelBandsParams>\n");
    const std::vector<std::string> env { "HOME=" + path (scratch ("home")), "XDG_CONFIG_HOME=" + path (scratch ("home/.config")) };

    const auto run = render ({ path (scratch ("in.wav")), path (scratch ("out.wav")), "-P", "my glue", "--json", path (scratch ("r.json")) }, {}, env);
    ASSERT_EQ (run.code, 0) << run.output;
    const auto settings = fileEntry (readJson (scratch ("r.json")), 0)["settings"];
    EXPECT_EQ (settings["TARGET"].toString(), "-22.5");
    EXPECT_EQ (settings["OVERSAMPLING"].toString(), "4x");
    EXPECT_EQ (settings["DETMODE"].toString(), "LOUD");

    const auto missing = render ({ path (scratch ("in.wav")), path (scratch ("out.wav")), "-P", "Nothing" }, {}, env);
    EXPECT_EQ (missing.code, 2);
    EXPECT_NE (missing.output.find ("no preset called 'Nothing'; there are: Default Settings"), std::string::npos) << missing.output;
    EXPECT_NE (missing.output.find ("My Glue"), std::string::npos) << missing.output;
}

// The target is reached when the ceiling allows it; otherwise the gain stops at the ceiling and
// the report says how far short. Checked with libebur128 on the files written.
TEST (RenderTarget, ReachesTheTargetOrStopsAtTheCeiling)
{
    Scratch scratch;
    const double rate = 48000.0;
    writeWav (scratch ("in.wav"), sine (1000.0, -30.0, 4.0, rate), rate, 24);
    struct Case { const char* target; const char* ceiling; double lufs; double truePeakAtMost; double shortBy; };
    const Case cases[] = {
        { "-20", "-1", -20.0, -19.9, 0.0 }, // wanted +10 dB, true peak then -20 dBTP
        { "-5", "-8", -8.0, -7.95, 3.0 },   // wanted +25 dB, the ceiling allows +22
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        const auto run = render ({ path (scratch ("in.wav")), path (scratch ("out.wav")), "--param", "MIX=0", "--bits", "32f",
                                   "--target-lufs", c.target, "--ceiling", c.ceiling, "--json", path (scratch ("r.json")) });
        ASSERT_EQ (run.code, 0) << run.output;
        const auto measured = measure (readAudio (scratch ("out.wav")), rate);
        EXPECT_NEAR (measured.integrated, c.lufs, 0.1);
        EXPECT_LE (measured.truePeak, c.truePeakAtMost);
        const auto file = fileEntry (readJson (scratch ("r.json")), 0);
        EXPECT_NEAR (number (file, "target.short_by_lu"), c.shortBy, 0.1);
        EXPECT_NEAR (number (file, "loudness_out.integrated_lufs"), measured.integrated, 0.01);
        EXPECT_EQ (run.output.find ("LU short by the ceiling") != std::string::npos, c.shortBy > 0.0) << run.output;
    }
    EXPECT_EQ (leftovers (scratch.dir), juce::StringArray());
}
