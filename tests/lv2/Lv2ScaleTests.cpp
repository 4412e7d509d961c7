#include "Lv2Info.h"
#include "Lv2TestHost.h"

#include "parameters/ParameterTable.h"

#include <gtest/gtest.h>
#include <lv2/port-props/port-props.h>

#include <cmath>

using namespace Lv2Test;

namespace
{
// How far, as a ratio of values, a host's slider strays from the VST3's (the table's skew) at its
// worst position: linear or logarithmic.
double worstStray (const Parameters::Spec& spec, bool logarithmic)
{
    const juce::NormalisableRange<double> vst3 (spec.minimum, spec.maximum, 0.0, spec.skew);
    double worst = 0.0;
    for (int i = 1; i <= 1000; ++i)
    {
        const double x = i / 1000.0;
        const double host = logarithmic ? spec.minimum * std::pow ((double) spec.maximum / spec.minimum, x)
                                        : spec.minimum + x * (spec.maximum - spec.minimum);
        worst = std::max (worst, std::abs (std::log (host / vst3.convertFrom0to1 (x))));
    }
    return worst;
}
} // namespace

// The host's sliders follow the VST3's: a skewed range gets the LV2 scale that strays least from
// the skew, logarithmic only where LV2 allows it (a minimum above 0), and lv2info shows the same.
TEST (Lv2Metadata, SliderScalesFollowTheVst3Skew)
{
    auto& world = World::get();
    ASSERT_NE (world.plugin, nullptr) << world.error;
    LilvNode* logarithmic = world.node (LV2_PORT_PROPS__logarithmic);
    const auto shown = portsInLv2info();
    ASSERT_FALSE (shown.empty()) << "lv2info lists no ports";
    for (const auto& spec : Parameters::table)
    {
        SCOPED_TRACE (spec.id);
        const LilvPort* port = world.port (spec.id);
        ASSERT_NE (port, nullptr);
        const bool isLogarithmic = lilv_port_has_property (world.plugin, port, logarithmic);
        ASSERT_EQ (shown.count (spec.id), 1u);
        EXPECT_EQ (shown.at (spec.id).count (LV2_PORT_PROPS__logarithmic), isLogarithmic ? 1u : 0u);
        if (spec.kind != Parameters::Kind::number || juce::exactlyEqual (spec.skew, 1.0f) || spec.minimum <= 0.0f)
        {
            EXPECT_FALSE (isLogarithmic);
            continue;
        }
        const double linearStray = worstStray (spec, false), logarithmicStray = worstStray (spec, true);
        EXPECT_EQ (isLogarithmic, logarithmicStray < linearStray)
            << "worst stray from the VST3's values: linear x" << std::exp (linearStray) << ", logarithmic x" << std::exp (logarithmicStray);
    }
    lilv_node_free (logarithmic);
}
