#pragma once

// What the preset bar and dialog tests share: an editor on a processor, the dialog in front,
// pressing its buttons and typing into it, clicks delivered through the window's peer.
#include "editor/ResizableWrapper.h"
#include "presets/UserPresets.h"
#include "support/ComponentLookup.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

inline void pumpMessages (int milliseconds = 30) { dispatchMessagesFor (milliseconds); }

// The dialog currently in front, if any.
inline juce::AlertWindow* openDialog()
{
    pumpMessages();
    auto* manager = juce::ModalComponentManager::getInstance();
    for (int i = manager->getNumModalComponents(); --i >= 0;)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (manager->getModalComponent (i)))
            return w;
    return nullptr;
}

// Presses a button of the front dialog and lets its callback run.
inline void press (const juce::String& buttonText)
{
    auto* w = openDialog();
    ASSERT_NE (w, nullptr) << "no dialog open to press " << buttonText;
    auto* button = w->getButton (buttonText);
    ASSERT_NE (button, nullptr) << buttonText;
    button->triggerClick();
    pumpMessages();
}

inline void type (const juce::String& text)
{
    auto* w = openDialog();
    ASSERT_NE (w, nullptr);
    auto* editor = w->getTextEditor ("input");
    ASSERT_NE (editor, nullptr);
    editor->setText (text);
}

struct EditorFixture
{
    VantorelAudioProcessor processor;
    std::unique_ptr<ResizableWrapper> wrapper { dynamic_cast<ResizableWrapper*> (processor.createEditor()) };
    VantorelEditorComponent& ui() { return wrapper->getEditorComponent(); }
    PresetBar& bar() { return byId<PresetBar> (ui(), "presetBar"); }

    ~EditorFixture()
    {
        wrapper.reset();
        pumpMessages();
        UserPresets::folder().deleteRecursively();
    }
};

// The names of the entries the bar lists (all of them, or the user's).
inline juce::StringArray names (const PresetBar& bar)
{
    juce::StringArray result;
    for (const auto& e : bar.getLibrary().getEntries())
        result.add (e.name);
    return result;
}

inline juce::StringArray userNames (const PresetBar& bar)
{
    juce::StringArray result;
    for (const auto& e : bar.getLibrary().getEntries())
        if (e.kind == PresetEntry::Kind::user)
            result.add (e.name);
    return result;
}

inline void expectError (const juce::String& message)
{
    auto* w = openDialog();
    ASSERT_NE (w, nullptr) << message;
    EXPECT_EQ (w->getName(), "Error");
    EXPECT_EQ (w->getProperties()["message"].toString(), message);
    press ("OK");
}

// A left click at a design position as the window system delivers it: a move there, a press and a
// release, through the window's peer, which finds whatever component lies under the pointer.
inline void click (juce::Component& window, juce::Point<float> designPosition)
{
    static auto time = juce::Time::currentTimeMillis();
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = designPosition * ((float) window.getWidth() / 1000.0f);
    for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time += 1000); // never a double click
}
