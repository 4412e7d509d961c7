#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Parameter trees and processors expect a message manager on the thread that creates them.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
