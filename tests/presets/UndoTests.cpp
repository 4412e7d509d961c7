#include "support/WindowedEditor.h"

#include <thread>

// Undo and redo of what is done in the editor, driven as a user drives it: pointer events through
// a real window's peer, and the keys. Every completed gesture is one step; host automation and
// state restores never are.

TEST (Undo, DragsAndClicksUndoAndRedoToTheExactValues)
{
    WindowedEditor e;
    std::vector<std::vector<float>> states { e.values() };
    e.drag (centreOf (Layout::targetKnob), -60.0f);
    states.push_back (e.values());
    e.drag (centreOf (Layout::downRatioKnob), 45.0f);
    states.push_back (e.values());
    e.click (centreOf (Layout::modeButton));
    states.push_back (e.values());
    e.drag (centreOf (Layout::linkBar).translated (-20.0f, 0.0f), 0.0f); // a click along a bar sets it
    states.push_back (e.values());
    for (size_t i = 1; i < states.size(); ++i)
        ASSERT_NE (states[i], states[i - 1]) << "gesture " << i << " changed nothing";

    // Back to the start, each step by one key press or one click on Undo...
    for (size_t i = states.size() - 1; i > 0; --i)
    {
        if (i % 2 == 0)
            e.key (false);
        else
            e.click (e.centreOf ("undoButton"));
        EXPECT_EQ (e.values(), states[i - 1]) << "undo to state " << i - 1;
    }
    EXPECT_FALSE (e.processor.editHistory.canUndo());
    EXPECT_FALSE (e.button ("undoButton").isEnabled());
    EXPECT_FALSE (e.ui().keyPressed (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0))) << "other keys pass on to the host";
    // ...and forward again.
    for (size_t i = 1; i < states.size(); ++i)
    {
        e.key (true);
        EXPECT_EQ (e.values(), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE (e.processor.editHistory.canRedo());

    // A new gesture after an undo drops what could have been redone.
    e.key (false);
    e.drag (centreOf (Layout::releaseKnob), -30.0f);
    EXPECT_FALSE (e.processor.editHistory.canRedo());
}

TEST (Undo, AutomationDuringAGestureAndStateRestoresAreNotRecorded)
{
    WindowedEditor e;
    const auto start = e.values();
    const auto from = centreOf (Layout::targetKnob);
    e.pressAt (from);
    e.moveTo (from.translated (0.0f, -20.0f));
    // The host automates RELEASE from its own thread while the knob is held.
    std::thread host ([&] { setReal (e.processor, ParamIDs::release, 900.0f); });
    host.join();
    e.moveTo (from.translated (0.0f, -40.0f));
    e.releaseAt (from.translated (0.0f, -40.0f));
    pumpMessages (50);
    const float dragged = real (e.processor, ParamIDs::target);
    EXPECT_NE (dragged, -12.0f);

    ASSERT_TRUE (e.processor.editHistory.undo());
    EXPECT_FLOAT_EQ (real (e.processor, ParamIDs::target), -12.0f) << "the drag is undone";
    EXPECT_NEAR (real (e.processor, ParamIDs::release), 900.0f, 0.5f) << "the automation is left alone";
    EXPECT_FALSE (e.processor.editHistory.canUndo()) << "one gesture, one step";

    // A state the host restores is no step either.
    juce::MemoryBlock state;
    e.processor.getStateInformation (state);
    e.processor.editHistory.redo();
    e.processor.setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (50);
    EXPECT_FLOAT_EQ (real (e.processor, ParamIDs::target), -12.0f);
    EXPECT_TRUE (e.processor.editHistory.canUndo()) << "the redone drag is still the last step";
    e.processor.editHistory.undo();
    EXPECT_FLOAT_EQ (real (e.processor, ParamIDs::target), -12.0f);
    EXPECT_NE (start, e.values()) << "RELEASE keeps its automated value";
}

TEST (Undo, APresetLoadIsOneStepAndTheHistoryOutlivesTheEditor)
{
    WindowedEditor e;
    e.drag (centreOf (Layout::attackKnob), -30.0f);
    const auto before = e.values();
    auto& bar = byId<PresetBar> (e.ui(), "presetBar");
    bar.selectPreset (2);
    const auto loaded = e.values();
    ASSERT_NE (loaded, before);

    // Closed and opened again: the same history.
    e.wrapper->removeFromDesktop();
    e.open();
    e.show();
    e.key (false);
    EXPECT_EQ (e.values(), before) << "every parameter the preset set comes back at once";
    e.key (true);
    EXPECT_EQ (e.values(), loaded);
}

TEST (Undo, KeepsAtLeastAHundredSteps)
{
    WindowedEditor e;
    const auto start = e.values();
    for (int i = 0; i < 150; ++i)
        e.button ("clipButton").onClick();
    int undone = 0;
    while (e.processor.editHistory.undo())
        ++undone;
    EXPECT_EQ (undone, 150);
    EXPECT_EQ (e.values(), start);
}
