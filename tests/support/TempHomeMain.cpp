#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

// A main() for tests that host plug-ins, open windows or write presets: HOME is an empty temporary
// folder of this process alone (no installed plug-in, user setting or documents folder leaks in or
// gets touched, and tests running side by side never share one), and JUCE treats the process as
// an application (the X11 layer behaves differently in a plug-in).
int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("vantorel-test-home-" + juce::String (static_cast<int> (getpid())) + "-"
                                         + juce::String (juce::Time::currentTimeMillis()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
