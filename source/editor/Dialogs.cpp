/*
 * Builds and runs the plug-in's alert windows without blocking. makeAlertWindow creates a window
 * in the caller's look-and-feel and palette. Each show function adds its buttons and hands the
 * window to launchDialog, which passes ownership to a modal callback that reports the result and
 * then deletes the window. The accepting button returns 1, cancel 0, and the about box's website
 * button 2. closeDialogsUsing ends every such dialog drawn with a given look-and-feel through the
 * same callback path, so each window is still deleted exactly once.
 */
#include "Dialogs.h"
#include "visuals/VantorelLookAndFeel.h"

namespace Dialogs
{
std::unique_ptr<juce::AlertWindow> makeAlertWindow (const juce::String& title, const juce::String& message,
                                                    juce::LookAndFeel* lookAndFeel)
{
    // A null associated component; placement is left to launchDialog.
    auto window = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, nullptr);
    window->getProperties().set ("message", message); // the framework keeps no readable copy
    // Set only when it differs, so a window that already uses it is not told to change again.
    if (lookAndFeel != nullptr && &window->getLookAndFeel() != lookAndFeel)
        window->setLookAndFeel (lookAndFeel);

    // Only this plug-in's look-and-feel carries a palette; with any other, or null, the window
    // keeps its default colours.
    if (auto* lf = dynamic_cast<VantorelLookAndFeel*> (lookAndFeel))
    {
        window->setColour (juce::AlertWindow::backgroundColourId, lf->palette().background);
        window->setColour (juce::AlertWindow::textColourId, lf->palette().text);
        // The outline is the text colour at half opacity (0x80 of 0xff).
        window->setColour (juce::AlertWindow::outlineColourId, lf->palette().text.withAlpha ((juce::uint8) 0x80));
    }
    return window;
}

void launchDialog (std::unique_ptr<juce::AlertWindow> window, juce::Component* centreAround, std::function<void (int)> callback)
{
    // Centring uses the window's current size, so every button and editor must already be added,
    // as each show function does before calling this.
    if (centreAround != nullptr)
        window->centreAroundComponent (centreAround, window->getWidth(), window->getHeight());

    // The window the dialog was shown over repaints what the dialog covered once it has gone,
    // rather than wait for the window system to say that the area is uncovered: under X those
    // exposure events are read in while the dialog's window is destroyed and can then sit in
    // Xlib's queue, unhandled, until the next input event (a mouse move over the window).
    juce::Component::SafePointer<juce::Component> below (centreAround != nullptr ? centreAround->getTopLevelComponent() : nullptr);
    // Ownership passes to the modal callback, which deletes the window; the last argument to
    // enterModalState is false so the modal manager does not delete it a second time.
    auto* raw = window.release();
    raw->enterModalState (true, juce::ModalCallbackFunction::create ([raw, callback, below] (int result)
                                                                     {
                                                                         // The covered screen area is read first, because
                                                                         // after the delete the window is gone.
                                                                         const auto covered = raw->getScreenBounds();
                                                                         if (callback)
                                                                             callback (result);
                                                                         // The caller's callback runs before the delete, so a
                                                                         // callback that reads the window, as the text
                                                                         // entry's does, still finds it alive.
                                                                         delete raw;
                                                                         // The SafePointer is null if the window below has
                                                                         // closed meanwhile; the covered screen area is
                                                                         // converted into its local coordinates.
                                                                         if (below != nullptr)
                                                                             below->repaint (below->getLocalArea (nullptr, covered));
                                                                     }),
                          false);
}

void showMessageDialog (const juce::String& title, const juce::String& message, juce::LookAndFeel* lookAndFeel,
                        juce::Component* centreAround)
{
    auto window = makeAlertWindow (title, message, lookAndFeel);
    // Return presses OK; with no callback the result is dropped.
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    launchDialog (std::move (window), centreAround, {});
}

void showConfirmDialog (const juce::String& title, const juce::String& message, juce::LookAndFeel* lookAndFeel,
                        std::function<void (bool)> onResult, juce::Component* centreAround)
{
    auto window = makeAlertWindow (title, message, lookAndFeel);
    window->addButton ("Yes", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("No", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // Only result 1 means yes: No, Escape, and a forced close through closeDialogsUsing (result 0)
    // all give false.
    launchDialog (std::move (window), centreAround, [onResult] (int result)
                  {
                      if (onResult)
                          onResult (result == 1);
                  });
}

void showTextEntryDialog (const juce::String& title, const juce::String& message, juce::LookAndFeel* lookAndFeel,
                          std::function<void (const juce::String&)> onText, juce::Component* centreAround)
{
    auto window = makeAlertWindow (title, message, lookAndFeel);
    // Empty initial text, no label, not a password field.
    window->addTextEditor ("input", {}, {}, false);
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    if (auto* editor = window->getTextEditor ("input"))
    {
        editor->getProperties().set ("isAlertEditor", true);
        if (auto* lf = dynamic_cast<VantorelLookAndFeel*> (lookAndFeel))
        {
            editor->setColour (juce::TextEditor::backgroundColourId, lf->palette().valueBox);
            editor->setColour (juce::TextEditor::textColourId, lf->palette().accent);
            editor->setColour (juce::TextEditor::outlineColourId, lf->palette().outline);
            editor->setColour (juce::TextEditor::focusedOutlineColourId, lf->palette().accent);
        }
        // At most 30 characters can be typed.
        editor->setInputRestrictions (30);
        juce::Component::SafePointer<juce::TextEditor> focusTarget (editor);
        // Focus is taken on a later message-loop turn, after the window has gone modal; the
        // SafePointer and the isShowing test skip it if the dialog has already gone or is not on
        // screen.
        juce::MessageManager::callAsync ([focusTarget]
                                         {
                                             if (focusTarget != nullptr && focusTarget->isShowing())
                                                 focusTarget->grabKeyboardFocus();
                                         });
    }

    // Taken before ownership moves; it stays valid in the result callback because launchDialog
    // deletes the window only after that callback returns.
    auto* raw = window.get();
    launchDialog (std::move (window), centreAround, [raw, onText] (int result)
                  {
                      // Cancel, Escape or a forced close gives no call at all, not an empty
                      // string.
                      if (result != 1 || ! onText)
                          return;
                      auto* editor = raw->getTextEditor ("input");
                      onText (editor != nullptr ? editor->getText() : juce::String());
                  });
}

void showAboutBox (const juce::String& productName, const juce::String& version, const juce::String& url,
                   juce::LookAndFeel* lookAndFeel, juce::Component* centreAround)
{
    // The product name is the title and the version line the message.
    auto window = makeAlertWindow (productName, "Version: " + version + "\n\n", lookAndFeel);
    // No key is bound to it; only result 2 opens the website, while Close and Return give 1.
    window->addButton ("Visit Website", 2);
    window->addButton ("Close", 1, juce::KeyPress (juce::KeyPress::returnKey));
    launchDialog (std::move (window), centreAround, [url] (int result)
                  {
                      if (result == 2)
                          juce::URL (url).launchInDefaultBrowser();
                  });
}

void closeDialogsUsing (juce::LookAndFeel* lookAndFeel)
{
    auto* manager = juce::ModalComponentManager::getInstance();
    // Walks the modal components from the most recent back to the oldest; only alert windows drawn
    // with exactly this look-and-feel are touched.
    for (int i = manager->getNumModalComponents(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (manager->getModalComponent (i)))
            if (&window->getLookAndFeel() == lookAndFeel)
            {
                // Detach from the look-and-feel before it goes, hide, and dismiss as cancelled;
                // the window deletes itself when its callback runs.
                window->setLookAndFeel (nullptr);
                window->setVisible (false);
                // Result 0 reaches each dialog's callback as a cancel: a confirm gives false and a
                // text entry gives nothing.
                window->exitModalState (0);
            }
}
} // namespace Dialogs
