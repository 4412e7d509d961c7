#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The plug-in's pop-up windows: alert windows in the caller's look-and-feel and theme, shown
// modally without blocking; the answer arrives later through a callback on the message thread.
namespace Dialogs
{
std::unique_ptr<juce::AlertWindow> makeAlertWindow (const juce::String& title, const juce::String& message,
                                                    juce::LookAndFeel* lookAndFeel);
void launchDialog (std::unique_ptr<juce::AlertWindow> window, juce::Component* centreAround,
                   std::function<void (int)> callback);

void showMessageDialog (const juce::String& title, const juce::String& message, juce::LookAndFeel* lookAndFeel,
                        juce::Component* centreAround);
void showConfirmDialog (const juce::String& title, const juce::String& message, juce::LookAndFeel* lookAndFeel,
                        std::function<void (bool)> onResult, juce::Component* centreAround);
void showTextEntryDialog (const juce::String& title, const juce::String& message, juce::LookAndFeel* lookAndFeel,
                          std::function<void (const juce::String&)> onText, juce::Component* centreAround);
void showAboutBox (const juce::String& productName, const juce::String& version, const juce::String& url,
                   juce::LookAndFeel* lookAndFeel, juce::Component* centreAround);

// Closes (as if cancelled) every open dialog drawn with this look-and-feel, which is about to
// go away with the editor that owns it.
void closeDialogsUsing (juce::LookAndFeel* lookAndFeel);
} // namespace Dialogs
