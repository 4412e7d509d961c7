/*
 * Wires the bar's buttons and preset box to the preset library, the edit history and the two
 * setting slots. Every preset load runs through load, which brackets the library action as one
 * compound history step, then refreshes the history buttons and the selection. A/B and Copy are
 * history steps given as lambdas taking a forward flag. Save and Delete confirm through
 * asynchronous dialogs whose callbacks hold a weak reference, so they do nothing once the bar is
 * gone. The library's list changes rebuild the box, whose item IDs are entry index plus one.
 */
#include "PresetBar.h"
#include "Dialogs.h"
#include "visuals/VantorelLookAndFeel.h"

PresetBar::PresetBar (juce::AudioProcessorValueTreeState& tree, juce::String& currentPresetName, const juce::File& folder,
                      EditHistory& h, SettingSlots& s)
    : library (tree, currentPresetName, folder), history (h), slots (s)
{
    for (auto* c : std::initializer_list<juce::Component*> { &undoButton, &redoButton, &slotButton, &copyButton, &saveButton,
                                                             &previousButton, &presetBox, &nextButton, &deleteButton })
        addAndMakeVisible (c);
    undoButton.setComponentID ("undoButton");
    redoButton.setComponentID ("redoButton");
    slotButton.setComponentID ("slotButton");
    copyButton.setComponentID ("copyButton");
    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };
    slotButton.onClick = [this] { switchSlots(); };
    copyButton.onClick = [this] { copyToOtherSlot(); };
    // shownRevision starts at -1, so this first call sets the undo and redo states unless the
    // history reports revision -1.
    showHistory();

    library.onListChanged = [this] { showList(); };
    // Only user picks reach here; showList and showSelection change the box without notification,
    // so rebuilding or reselecting never starts a load.
    presetBox.onChange = [this] { selectPreset (presetBox.getSelectedItemIndex()); };
    saveButton.onClick = [this] { askForNameAndSave(); };
    deleteButton.onClick = [this] { deleteSelectedPreset(); };
    // Stepping is also a load, so each press is one undo step.
    nextButton.onClick = [this] { load ([this] { return library.step (1); }); };
    previousButton.onClick = [this] { load ([this] { return library.step (-1); }); };
}

//==============================================================================
void PresetBar::refreshPresetList()
{
    library.refresh();
    showSelection();
}

void PresetBar::selectPreset (int index)
{
    load ([this, index] { return library.select (index); });
}

void PresetBar::load (const std::function<juce::Result()>& action)
{
    // Every parameter change the action makes between these two calls counts as a single step.
    history.beginCompound();
    const auto result = action();
    history.endCompound();
    showHistory();
    showOutcome (result);
}

void PresetBar::undo()
{
    history.undo();
    showHistory();
}

void PresetBar::redo()
{
    history.redo();
    showHistory();
}

void PresetBar::switchSlots()
{
    // The direction is ignored because switching twice returns to the start, so undo and redo are
    // the same switch.
    history.perform ([&s = slots] (bool) { s.switchSlots(); });
    showHistory();
}

void PresetBar::copyToOtherSlot()
{
    // Both slot states are captured by value at click time: forward writes the active state into
    // the other slot, backward restores what the other slot held before.
    history.perform ([&s = slots, before = slots.other(), after = slots.active()] (bool forward) { s.setOther (forward ? after : before); });
    showHistory();
}

void PresetBar::showHistory()
{
    // A restored state may have changed the active slot without a step.
    slotButton.setButtonText (slots.bIsActive() ? "B" : "A");
    copyButton.setButtonText (slots.bIsActive() ? "B>A" : "A>B");
    // The slot texts are refreshed on every call; the enabled states change only when the
    // history's revision moves.
    if (history.revision() == shownRevision)
        return;
    shownRevision = history.revision();
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
}

void PresetBar::showList()
{
    const auto& entries = library.getEntries();
    presetBox.clear (juce::dontSendNotification);
    if (entries.empty())
    {
        // The empty list shows a placeholder with ID 1, and showSelection then leaves the box
        // alone.
        presetBox.addItem ("No Presets", 1);
        presetBox.setSelectedId (1, juce::dontSendNotification);
        return;
    }

    for (size_t i = 0; i < entries.size(); ++i)
    {
        // The user's presets start after a line under the factory ones.
        if (i > 0 && entries[i].kind == PresetEntry::Kind::user && entries[i - 1].kind == PresetEntry::Kind::factory)
            presetBox.addSeparator();
        // An entry with an empty name gets no item, but the others keep ID index + 1, so
        // showSelection can select by library index.
        if (entries[i].name.isNotEmpty())
            presetBox.addItem (entries[i].name, (int) i + 1);
    }
}

void PresetBar::showSelection()
{
    if (library.getEntries().empty())
        return; // the box shows "No Presets"
    // A negative index means no entry is loaded: ID 0 clears the selection and the box shows the
    // text "Presets".
    if (const int index = library.getCurrentIndex(); index >= 0)
    {
        presetBox.setSelectedId (index + 1, juce::dontSendNotification);
        return;
    }
    presetBox.setSelectedId (0, juce::dontSendNotification);
    presetBox.setText ("Presets", juce::dontSendNotification);
}

void PresetBar::showOutcome (const juce::Result& result)
{
    showSelection();
    if (result.failed())
        reportError (result.getErrorMessage());
}

void PresetBar::reportError (const juce::String& message)
{
    Dialogs::showMessageDialog ("Error", message, &getLookAndFeel(), this);
}

//==============================================================================
void PresetBar::askForNameAndSave()
{
    // Without a VantorelLookAndFeel, no name is asked for and nothing is saved.
    if (dynamic_cast<VantorelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;
    // The dialog answers later; if the bar has been deleted by then, self.get() returns null and
    // the name is dropped.
    juce::WeakReference<PresetBar> self (this);
    Dialogs::showTextEntryDialog ("Save Preset", "Enter preset name:", &getLookAndFeel(),
                                  [self] (const juce::String& text)
                                  {
                                      if (auto* bar = self.get())
                                          bar->savePreset (text);
                                  },
                                  this);
}

void PresetBar::savePreset (const juce::String& typedName)
{
    const auto target = library.saveTargetFor (typedName);
    if (target.status.failed())
    {
        reportError (target.status.getErrorMessage());
        return;
    }
    // A new file is written at once; an existing one is replaced only after a yes.
    if (! target.file.exists())
    {
        writePreset (target.file);
        return;
    }

    juce::WeakReference<PresetBar> self (this);
    Dialogs::showConfirmDialog ("Overwrite?", "Preset '" + target.name + "' already exists. Overwrite?", &getLookAndFeel(),
                                [self, file = target.file] (bool yes)
                                {
                                    if (auto* bar = self.get(); bar != nullptr && yes)
                                        bar->writePreset (file);
                                },
                                this);
}

void PresetBar::writePreset (const juce::File& file)
{
    showOutcome (library.save (file));
}

void PresetBar::deleteSelectedPreset()
{
    // As with saving, nothing is asked or deleted without a VantorelLookAndFeel.
    if (dynamic_cast<VantorelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;
    const auto target = library.deleteTarget();
    if (target.status.failed())
    {
        reportError (target.status.getErrorMessage());
        return;
    }

    juce::WeakReference<PresetBar> self (this);
    Dialogs::showConfirmDialog ("Delete Preset", "Are you sure you want to delete preset '" + target.entry.name + "'?", &getLookAndFeel(),
                                [self, entry = target.entry] (bool yes)
                                {
                                    if (auto* bar = self.get(); bar != nullptr && yes)
                                        bar->showOutcome (bar->library.remove (entry));
                                },
                                this);
}

//==============================================================================
void PresetBar::resized()
{
    // The controls span 800 px, from x0 - 270 to x0 + 530. In the 860 px bar, x0 = 165 + 135 =
    // 300, which leaves 30 px on each side.
    const int x0 = (getWidth() - 530) / 2 + 135;
    // With the bar's 35 px height this gives 23 px, with a 6 px margin above and below; jmax keeps
    // a short bar from giving a negative height.
    const int h = juce::jmax (0, getHeight() - 12);
    undoButton.setBounds (x0 - 270, 6, 60, h);
    redoButton.setBounds (x0 - 205, 6, 60, h);
    slotButton.setBounds (x0 - 130, 6, 45, h);
    copyButton.setBounds (x0 - 80, 6, 65, h);
    saveButton.setBounds (x0, 6, 70, h);
    previousButton.setBounds (x0 + 80, 6, 30, h);
    presetBox.setBounds (x0 + 115, 6, 300, h);
    nextButton.setBounds (x0 + 420, 6, 30, h);
    deleteButton.setBounds (x0 + 460, 6, 70, h);
}
