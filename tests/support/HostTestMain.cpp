#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// A plain main() that hosts plug-ins. JUCE must treat the process as an application (the X11
// layer behaves differently inside a plug-in), and HOME points at an empty folder so that no
// installed plug-in or user setting can leak into the results.
int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("vantorel-host-home-" + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
