/*
 * Checks the LV2 build against the VST3 build. One parameterised test renders each control port at
 * several values through both formats, unkeyed and keyed, and needs sample-for-sample equality. A
 * second test compares the bundle's port ranges, units, properties and scale-point labels with the
 * loaded VST3's parameters and the parameter table. Both lean on the lilv world from World::get(),
 * and every lilv node fetched here is freed after use.
 */
#include "Lv2Renders.h"
#include "Lv2Signals.h"
#include "Lv2TestHost.h"

#include "host/PluginHost.h"
#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>
#include <lv2/units/units.h>

using namespace Lv2Test;

namespace
{
constexpr double rate = 48000.0;

// For a number it picks the minimum, a step-aligned point 30% of the way up, and the maximum. For
// a choice or switch it picks every integer from minimum to maximum except the default, since the
// default is already what the untouched render hears.
std::vector<float> valuesToTry (const Parameters::Spec& spec)
{
    if (spec.kind == Parameters::Kind::number)
    {
        // Snaps the in-between point onto the parameter's step grid so that both formats get a
        // value they can represent. For example, with a range of 0 to 10 and a step of 0.5, 3.0 /
        // 0.5 = 6 rounds to 6, giving 3.0.
        const float between = std::round ((spec.minimum + 0.3f * (spec.maximum - spec.minimum)) / spec.step) * spec.step;
        return { spec.minimum, between, spec.maximum };
    }
    std::vector<float> values;
    // For a toggle with range 0 to 1 and default 0, this yields just { 1 }.
    for (float v = spec.minimum; v <= spec.maximum; v += 1.0f)
        if (! juce::exactlyEqual (v, spec.defaultValue))
            values.push_back (v);
    return values;
}

// which selects 0 for the default, 1 for the minimum and 2 for the maximum. Any bound the bundle
// leaves out comes back as NaN, which fails every EXPECT_NEAR it meets.
float rangeOf (const char* symbol, int which)
{
    auto& world = World::get();
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range (world.plugin, world.port (symbol), &def, &min, &max);
    const float values[] = { def ? lilv_node_as_float (def) : NAN, min ? lilv_node_as_float (min) : NAN, max ? lilv_node_as_float (max) : NAN };
    lilv_node_free (def);
    lilv_node_free (min);
    lilv_node_free (max);
    return values[which];
}
} // namespace

class Lv2Parity : public ::testing::TestWithParam<int> {};

// Each control port, set to several values, changes the audio exactly as the same setting does
// in the VST3, with the key ports left unconnected (the VST3's key bus off) and with a key on
// them (on the VST3's "Sidechain" bus, KEY external so that what acts on the key is heard); at
// least one of its values changes the audio at all.
TEST_P (Lv2Parity, ControlPortSoundsLikeTheVst3Parameter)
{
    // The test parameter is an index into Parameters::table, so every entry gets its own instance.
    const auto& spec = Parameters::table[GetParam()];
    ASSERT_NE (World::get().port (spec.id), nullptr) << spec.id;
    const auto* keySource = Parameters::find (ParamIDs::keySource);
    ASSERT_NE (keySource, nullptr);
    const auto audio = steppedTones (rate, 1.0);
    const auto key = keyBursts (rate, 1.0);
    float largestChange = 0.0f;
    for (const bool keyed : { false, true })
    {
        SCOPED_TRACE (keyed ? "key connected" : "key ports unconnected");
        std::vector<Setting> settings;
        // A keyed pass turns KEY to external so the key is actually heard. The exception is when
        // KEY itself is under test, because its own values then decide it.
        if (keyed && &spec != keySource)
            settings.push_back ({ keySource, 1.0f });
        const auto* k = keyed ? &key : nullptr;
        // Rendered before this parameter's setting is appended, so it is the baseline that the
        // change is measured against.
        const auto untouched = renderLv2 (rate, audio, settings, k);
        // A placeholder entry that the loop below overwrites with each value in turn, keeping any
        // KEY setting ahead of it.
        settings.push_back ({ &spec, 0.0f });
        for (const float value : valuesToTry (spec))
        {
            settings.back().value = value;
            const auto lv2 = renderLv2 (rate, audio, settings, k);
            const auto vst3 = renderVst3 (rate, audio, settings, k);
            EXPECT_EQ (largestDifference (lv2, vst3), 0.0f) << spec.id << " = " << value;
            largestChange = juce::jmax (largestChange, largestDifference (lv2, untouched));
        }
    }
    // The largest change is taken over both passes, so the parameter only has to be audible with
    // or without the key.
    EXPECT_GT (largestChange, 1e-4f) << spec.id << " changes nothing";
}

INSTANTIATE_TEST_SUITE_P (EveryParameter, Lv2Parity, ::testing::Range (0, Parameters::count),
                          [] (const auto& p) { return std::string (Parameters::table[p.param].id); });

// What the host reads from the bundle: the VST3's ranges and defaults, units as LV2 defines them,
// the editor's names for the choices, switches as switches, and the plug-in filed as a compressor
// without an empty author address.
TEST (Lv2Metadata, PortsDescribeTheParametersAsTheVst3ShowsThem)
{
    auto& world = World::get();
    ASSERT_NE (world.plugin, nullptr) << world.error;
    juce::String error;
    auto vst3 = PluginHost::load (juce::File (VANTOREL_VST3_PATH), rate, 512, error);
    ASSERT_NE (vst3, nullptr) << error;

    LilvNode* unitPredicate = world.node (LV2_UNITS__unit);
    LilvNode* symbolPredicate = world.node (LV2_UNITS__symbol);
    LilvNode* toggled = world.node (LV2_CORE__toggled);
    LilvNode* enumeration = world.node (LV2_CORE__enumeration);
    LilvNode* integer = world.node (LV2_CORE__integer);
    for (const auto& spec : Parameters::table)
    {
        SCOPED_TRACE (spec.id);
        const LilvPort* port = world.port (spec.id);
        ASSERT_NE (port, nullptr);
        auto* parameter = PluginHost::findParameter (*vst3, spec.id);
        ASSERT_NE (parameter, nullptr);
        // Choices and switches by their index, numbers through the text the host shows.
        const auto real = [&]
        {
            if (spec.kind == Parameters::Kind::number)
                return PluginHost::realValue (*parameter);
            // Choices and switches have a normalised value spread over getNumSteps() - 1
            // intervals. With 3 steps, for example, a value of 1.0 gives minimum + round(1.0 * 2)
            // = minimum + 2.
            return spec.minimum + std::round (parameter->getValue() * static_cast<float> (parameter->getNumSteps() - 1));
        };
        // Half a step of slack absorbs rounding in the host's text for numbers, while still
        // catching a bound that is off by a whole step.
        const float tolerance = spec.step * 0.5f;
        // The freshly loaded VST3 parameter still holds its default, so this comparison must come
        // before the setValue calls below.
        EXPECT_NEAR (rangeOf (spec.id, 0), real(), tolerance);
        parameter->setValue (0.0f);
        EXPECT_NEAR (rangeOf (spec.id, 1), real(), tolerance);
        parameter->setValue (1.0f);
        EXPECT_NEAR (rangeOf (spec.id, 2), real(), tolerance);

        LilvNodes* units = lilv_port_get_value (world.plugin, port, unitPredicate);
        std::string symbol;
        // Reads the unit's symbol only when the port names exactly one unit. Otherwise the symbol
        // stays empty and has to match an empty unitSymbol.
        if (units != nullptr && lilv_nodes_size (units) == 1)
            if (LilvNode* s = lilv_world_get (world.world, lilv_nodes_get_first (units), symbolPredicate, nullptr))
            {
                symbol = lilv_node_as_string (s);
                lilv_node_free (s);
            }
        lilv_nodes_free (units);
        EXPECT_EQ (symbol, Parameters::unitSymbol (spec.unit));

        // Each property must be present exactly when the table's kind calls for it; a choice must
        // be both an enumeration and an integer.
        EXPECT_EQ (lilv_port_has_property (world.plugin, port, toggled), spec.kind == Parameters::Kind::toggle);
        EXPECT_EQ (lilv_port_has_property (world.plugin, port, enumeration), spec.kind == Parameters::Kind::choice);
        EXPECT_EQ (lilv_port_has_property (world.plugin, port, integer), spec.kind == Parameters::Kind::choice);
        std::map<int, std::string> labels;
        if (LilvScalePoints* points = lilv_port_get_scale_points (world.plugin, port))
        {
            LILV_FOREACH (scale_points, i, points)
            {
                const LilvScalePoint* point = lilv_scale_points_get (points, i);
                // Labels are keyed by the rounded value of each scale point, so the loop below can
                // look them up by choice index starting at 0.
                labels[juce::roundToInt (lilv_node_as_float (lilv_scale_point_get_value (point)))] = lilv_node_as_string (lilv_scale_point_get_label (point));
            }
            lilv_scale_points_free (points);
        }
        // Ports without scale points give an empty map, so a parameter with no choices must have a
        // count of 0.
        ASSERT_EQ (static_cast<int> (labels.size()), spec.choices.count);
        for (int i = 0; i < spec.choices.count; ++i)
            EXPECT_EQ (labels[i], spec.choices.buttonNames[i]);
    }
    for (auto* node : { unitPredicate, symbolPredicate, toggled, enumeration, integer })
        lilv_node_free (node);

    EXPECT_STREQ (lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (world.plugin))), LV2_CORE__CompressorPlugin);
    LilvNode* email = lilv_plugin_get_author_email (world.plugin);
    EXPECT_EQ (email, nullptr);
    lilv_node_free (email);
    LilvNode* author = lilv_plugin_get_author_name (world.plugin);
    ASSERT_NE (author, nullptr);
    EXPECT_STREQ (lilv_node_as_string (author), "Halvaric");
    lilv_node_free (author);
    LilvNode* required = world.node (LV2_CORE__requiredFeature);
    // The plug-in must load in a host that offers no features at all.
    LilvNodes* features = lilv_plugin_get_required_features (world.plugin);
    EXPECT_EQ (lilv_nodes_size (features), 0u);
    lilv_nodes_free (features);
    lilv_node_free (required);
}
