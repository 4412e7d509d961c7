#include "engine/OversamplingSet.h"

#include <gtest/gtest.h>

// The suite keeps the name it had among the whole-engine tests, so its ctest name is unchanged.
TEST (EngineDynamics, EachOversamplingChoiceRunsAtTheFactorItNames)
{
    EXPECT_EQ (OversamplingSet::factorFor (0), 1);
    EXPECT_EQ (OversamplingSet::factorFor (1), 2);
    EXPECT_EQ (OversamplingSet::factorFor (2), 4);
    EXPECT_EQ (OversamplingSet::factorFor (3), 8);

    OversamplingSet set;
    set.prepare (512, 0);
    for (int choice = 1; choice <= 3; ++choice)
    {
        auto* os = set.get (choice);
        ASSERT_NE (os, nullptr);
        EXPECT_EQ (os->getFactor(), OversamplingSet::factorFor (choice));
        EXPECT_GT (set.latencyFor (choice), 0);
        EXPECT_LE (set.latencyFor (choice), 240) << "fits the 5 ms share at 48 kHz";
    }
}
