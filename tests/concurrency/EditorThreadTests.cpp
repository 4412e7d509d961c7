#include "editor/ResizableWrapper.h"
#include "support/BackgroundAudio.h"
#include "support/ComponentLookup.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

    dispatchMessagesFor (400);

    host.join();
    audio.stop();
    EXPECT_TRUE (audio.finite.load());
    auto* wrapper = dynamic_cast<ResizableWrapper*> (editor.get());
    ASSERT_NE (wrapper, nullptr);
    EXPECT_FALSE (byId<juce::TextButton> (wrapper->getEditorComponent(), "modeButton").getButtonText().isEmpty());
}

// Some hosts restore state on a thread of their own while the editor is open and reads the
// window size and theme on the message thread.
TEST (EditorThreads, StateRestoredFromAnotherThreadWhileTheEditorIsOpen)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());

    juce::MemoryBlock light, dark;
    p.darkTheme = false;
    p.getStateInformation (light);
    p.darkTheme = true;
    p.editorWidth = 1200;
    p.editorHeight = 900;
    p.getStateInformation (dark);

    BackgroundAudio audio (p, 256, 0.6f);
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            const auto& state = i % 2 == 0 ? dark : light;
            p.setStateInformation (state.getData(), (int) state.getSize());
        }
        done = true;
    });

    // The message thread meanwhile reads the settings as the editor does, and runs its timers.
    int reads = 0;
    while (! done.load())
    {
        reads += p.editorWidth.load() + p.editorHeight.load() + (p.darkTheme.load() ? 1 : 0) > 0 ? 1 : 0;
        dispatchOneMessage();
    }
    host.join();
    audio.stop();
    EXPECT_GT (reads, 0);
    EXPECT_TRUE (audio.finite.load());
    EXPECT_EQ (p.editorWidth.load(), 1000) << "the last restore (light) wins";
    EXPECT_FALSE (p.darkTheme.load());
}
