#pragma once

// The editor in a real window, driven as a user drives it: pointer events through the window's
// peer at design positions, and the undo keys.
#include "editor/Layout.h"
#include "support/PresetFixture.h"

// The editor in a window of its own, at the design size.
struct WindowedEditor
{
    VantorelAudioProcessor processor;
    std::unique_ptr<ResizableWrapper> wrapper;

    WindowedEditor()
    {
        open();
        show();
    }
    void open() { wrapper.reset (dynamic_cast<ResizableWrapper*> (processor.createEditor())); }
    VantorelEditorComponent& ui() { return wrapper->getEditorComponent(); }
    juce::TextButton& button (const char* id) { return byId<juce::TextButton> (ui(), id); }
    ~WindowedEditor() { wrapper->removeFromDesktop(); }
    void show()
    {
        wrapper->setVisible (true);
        wrapper->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        pumpMessages (20);
    }

    // Pointer events as the window system delivers them, at design positions.
    void pointer (juce::Point<float> at, bool down)
    {
        static auto time = juce::Time::currentTimeMillis();
        auto* peer = wrapper->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at * ((float) wrapper->getWidth() / 1000.0f),
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 1000);
    }
    void pressAt (juce::Point<float> at) { pointer (at, false), pointer (at, true); }
    void moveTo (juce::Point<float> at) { pointer (at, true); }
    void releaseAt (juce::Point<float> at) { pointer (at, false); }
    void drag (juce::Point<float> from, float dy)
    {
        pressAt (from);
        for (int i = 1; i <= 8; ++i)
            moveTo (from.translated (0.0f, dy * (float) i / 8.0f));
        releaseAt (from.translated (0.0f, dy));
    }
    void click (juce::Point<float> at) { drag (at, 0.0f); }
    // Ctrl+Z or Ctrl+Shift+Z to the editor, as it comes while the editor has the focus (a window
    // without a window manager is never given the focus, so it is handed to the editor directly).
    void key (bool shift)
    {
        const auto mods = juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
        EXPECT_TRUE (ui().keyPressed (juce::KeyPress ('z', juce::ModifierKeys (mods), 0)));
    }

    // A control's centre in the design space.
    juce::Point<float> centreOf (const char* id)
    {
        auto& c = *findById (ui(), id);
        return ui().getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    std::vector<float> values()
    {
        std::vector<float> v;
        for (auto* p : processor.getParameters())
            v.push_back (p->getValue());
        return v;
    }
};

inline juce::Point<float> centreOf (Layout::Box b) { return b.toFloat().getCentre(); }
