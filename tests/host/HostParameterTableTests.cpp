/*
 * Checks that the parameters seen through the loaded VST3 and in the render tool's --help text
 * match Parameters::table row by row. The first test pairs host parameter i with table row i and
 * compares name, unit label, and texts at the default and at normalised 0 and 1. The second runs
 * the render tool and finds each row's usage line by its id.
 */
#include "support/HostFixture.h"

// What a host and a user of the render tool see of each parameter is what the table declares.

TEST (HostParameterTable, TheHostListsEveryRowAsDeclared)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    // The host may list more parameters than the table, but rows are matched by position, so the
    // table's order must be the host's order.
    ASSERT_GE (params.size(), Parameters::count);

    for (int i = 0; i < Parameters::count; ++i)
    {
        const auto& spec = Parameters::table[i];
        auto* p = params[i];
        SCOPED_TRACE (spec.id);
        EXPECT_EQ (p->getName (100), spec.name);
        EXPECT_EQ (p->getLabel(), juce::String (spec.unitInHost ? Parameters::unitSymbol (spec.unit) : ""));
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), Parameters::toText (spec, spec.defaultValue));
        EXPECT_EQ (p->getText (0.0f, 100), Parameters::toText (spec, spec.minimum));
        EXPECT_EQ (p->getText (1.0f, 100), Parameters::toText (spec, spec.maximum));
        if (spec.kind == Parameters::Kind::choice)
        {
            ASSERT_EQ (p->getNumSteps(), spec.choices.count);
            // Choice k sits at normalised k/(count-1): with three choices, at 0, 0.5 and 1.
            for (int k = 0; k < spec.choices.count; ++k)
                EXPECT_EQ (p->getText ((float) k / (float) (spec.choices.count - 1), 100), spec.choices.names[k]);
        }
    }
}

TEST (HostParameterTable, RenderToolUsageListsEveryRow)
{
    juce::ChildProcess render;
    ASSERT_TRUE (render.start (juce::StringArray { VANTOREL_RENDER_PATH, "--help" }));
    const auto usage = render.readAllProcessOutput();
    for (const auto& spec : Parameters::table)
    {
        SCOPED_TRACE (spec.id);
        // The leading newline, two spaces and trailing space keep an id that begins another id
        // from matching that other row's line.
        const auto line = usage.fromFirstOccurrenceOf (juce::String ("\n  ") + spec.id + " ", false, false)
                              .upToFirstOccurrenceOf ("\n", false, false);
        ASSERT_TRUE (line.isNotEmpty()) << usage;
        EXPECT_TRUE (line.contains (spec.name)) << line;
        if (spec.kind == Parameters::Kind::choice)
        {
            EXPECT_TRUE (line.contains (juce::StringArray (spec.choices.names, spec.choices.count).joinIntoString (" | "))) << line;
        }
        else if (spec.kind == Parameters::Kind::number)
        {
            EXPECT_TRUE (line.contains (juce::String (spec.minimum) + " to " + juce::String (spec.maximum))) << line;
        }
        EXPECT_TRUE (line.contains ("default ")) << line;
    }
}
