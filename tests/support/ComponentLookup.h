#pragma once

#include "editor/VantorelEditorComponent.h"

#include <stdexcept>

// Reaches a component inside the editor by its component ID, however deep in its section it sits. One
// that is missing, or not of the expected type, fails the test that asked for it.
inline juce::Component* findById (juce::Component& root, const juce::String& id)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findById (*child, id))
            return found;
    }
    return nullptr;
}

template <typename Child = juce::Component>
Child& byId (juce::Component& root, const juce::String& id)
{
    if (auto* typed = dynamic_cast<Child*> (findById (root, id)))
        return *typed;
    throw std::runtime_error (("no component with the ID " + id).toStdString());
}

// The editor's look-and-feel, which every control draws with.
inline VantorelLookAndFeel& lookAndFeelOf (juce::Component& editor)
{
    return dynamic_cast<VantorelLookAndFeel&> (editor.getLookAndFeel());
}

// Where a component lies in the editor's design space.
inline juce::Rectangle<int> boundsInEditor (juce::Component& editor, juce::Component& component)
{
    return editor.getLocalArea (&component, component.getLocalBounds());
}
