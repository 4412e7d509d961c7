#include "Lv2Signals.h"
#include "Lv2TestHost.h"

#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>

using namespace Lv2Test;

namespace
{
struct Setting { const char* symbol; float value; };
const Setting settings[] = { { "TARGET", -21.5f }, { "DETMODE", 2.0f }, { "OVERSAMPLING", 1.0f }, { "MIX", 70.0f },
                             { "ATTACK", 0.02f }, { "CLIPMODE", 1.0f }, { "LOOKAHEAD", 0.0f }, { "FLOOR", -70.0f } };
} // namespace

// A session saved through the LV2 state interface (as lilv writes it to a session file) and
// reopened in a new instance gives the host the same port values and the plug-in the same sound.
TEST (Lv2State, SavedAndRestoredThroughTheStateInterface)
{
    Instance original (48000.0, Features::all);
    ASSERT_TRUE (original.ok());
    for (const auto& s : settings)
        original.set (s.symbol, s.value);
    auto audio = steppedTones (48000.0, 0.5);
    original.process (audio, 512);
    const auto text = original.saveState();
    ASSERT_FALSE (text.empty());

    Instance reopened (48000.0, Features::all);
    ASSERT_TRUE (reopened.ok());
    ASSERT_TRUE (reopened.restoreState (text));
    for (const auto& spec : Parameters::table)
        EXPECT_EQ (reopened.get (spec.id), original.get (spec.id)) << spec.id;
    for (const auto& s : settings)
        EXPECT_EQ (reopened.get (s.symbol), s.value) << s.symbol;

    // The reopened instance sounds like one set up with the same values from the start.
    Instance direct (48000.0, Features::all);
    for (const auto& s : settings)
        direct.set (s.symbol, s.value);
    auto fromSession = steppedTones (48000.0, 1.0);
    auto fromPorts = fromSession;
    reopened.process (fromSession, 512);
    direct.process (fromPorts, 512);
    EXPECT_EQ (largestDifference (fromSession, fromPorts), 0.0f);
    auto untouched = steppedTones (48000.0, 1.0);
    Instance (48000.0, Features::all).process (untouched, 512);
    EXPECT_GT (largestDifference (fromSession, untouched), 1e-3f);
}

// Every factory preset of the bundle, loaded through lilv, sets exactly the values of the factory
// preset document the editor reads, and leaves the oversampling choice alone, as the editor does.
TEST (Lv2Presets, EachFactoryPresetSetsTheDocumentsValues)
{
    const auto xml = juce::XmlDocument::parse (juce::File (VANTOREL_FACTORY_PRESETS));
    ASSERT_NE (xml, nullptr);
    int presets = 0;
    for (auto* preset : xml->getChildWithTagNameIterator ("Preset"))
    {
        const auto name = preset->getStringAttribute ("name");
        SCOPED_TRACE (name);
        Instance plugin (48000.0, Features::all);
        ASSERT_TRUE (plugin.ok());
        plugin.set ("OVERSAMPLING", 2.0f);
        ASSERT_TRUE (plugin.applyPreset (name.toStdString()));
        int listed = 0;
        for (auto* param : preset->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            const auto* spec = Parameters::find (id);
            ASSERT_NE (spec, nullptr) << id;
            EXPECT_NEAR (plugin.get (spec->id), param->getDoubleAttribute ("value"), spec->step * 0.5) << id;
            ++listed;
        }
        EXPECT_GT (listed, 10);
        EXPECT_EQ (plugin.get ("OVERSAMPLING"), 2.0f);
        ++presets;
    }
    EXPECT_EQ (presets, 8);
}
