#include "editor/ResizableWrapper.h"
#include "support/BackgroundAudio.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Host automation reaches the editor's listener on the automating thread while the editor's
// timer reads the feed and the audio thread writes it; no data race.
TEST (EditorThreads, AutomationWhileTheEditorRefreshes)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());

    BackgroundAudio audio (p, 256, 0.6f);
    std::thread host ([&]
    {
        juce::Random random (4);
        for (int i = 0; i < 400; ++i)
            for (auto* id : { "DETMODE", "CLIPMODE", "OVERSAMPLING", "AUTOGAIN", "TARGET", "RANGE" })
                p.apvts.getParameter (id)->setValueNotifyingHost (random.nextFloat());
    });

    const auto end = juce::Time::getMillisecondCounter() + 400;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    host.join();
    audio.stop();
    EXPECT_TRUE (audio.finite.load());
    auto* wrapper = dynamic_cast<ResizableWrapper*> (editor.get());
    ASSERT_NE (wrapper, nullptr);
    EXPECT_FALSE (wrapper->getEditorComponent().modeButton.getButtonText().isEmpty());
}
