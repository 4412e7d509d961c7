#include "support/BackgroundAudio.h"
#include "support/HostFixture.h"

#include <atomic>
#include <thread>

// The editor opened through the built VST3 in a real window (the test command runs this under a
// private X server), closed and opened again while audio is processed and parameters move.
TEST (HostEditor, OpensInAWindowAndSurvivesReopeningWhileAudioRuns)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    ASSERT_TRUE (PluginHost::prepare (*plugin, 48000.0, 256));

    BackgroundAudio audio (*plugin, 256);

    auto* target = PluginHost::findParameter (*plugin, "TARGET");
    for (int round = 0; round < 100; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditor());
        ASSERT_NE (editor, nullptr);
        if (round == 0)
        {
            EXPECT_EQ (editor->getWidth(), 1000);
            EXPECT_EQ (editor->getHeight(), 750);
        }
        editor->setVisible (true);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        target->setValueNotifyingHost ((float) (round % 10) / 10.0f);
        pumpMessages (10);
        editor->removeFromDesktop();
    }

    audio.stop();
    EXPECT_TRUE (audio.finite.load());
    plugin->releaseResources();
}
