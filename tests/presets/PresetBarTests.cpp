/*
 * Drives the preset bar of an open editor through its buttons, its preset box and modal dialogs,
 * using EditorFixture and the helpers from support/PresetFixture.h. The bar works on a
 * PresetLibrary reached through getLibrary(). Its eight factory entries come first, followed by
 * user presets read from the library's folder. The processor's currentPresetName records which
 * preset is loaded. Dialogs open asynchronously, so each action that opens one is followed by
 * pumping messages before the dialog's buttons are pressed or its result is checked.
 */
#include "parameters/ParameterTable.h"
#include "presets/UserPresets.h"
#include "support/PresetFixture.h"

TEST (PresetBar, ListSelectionAndStepping)
{
    EditorFixture e;
    auto& bar = e.bar();
    // A new editor lists only the eight factory entries and selects none: the index is -1 and the
    // box shows the placeholder text "Presets".
    EXPECT_EQ (bar.getLibrary().getEntries().size(), 8u);
    EXPECT_EQ (bar.getLibrary().getCurrentIndex(), -1);
    EXPECT_EQ (bar.presetBox.getText(), "Presets");
    // The button rectangles are in the bar's own coordinates, so any change to the bar's layout
    // must be carried into these numbers.
    EXPECT_EQ (bar.undoButton.getBounds(), juce::Rectangle<int> (30, 6, 60, 23));
    EXPECT_EQ (bar.redoButton.getBounds(), juce::Rectangle<int> (95, 6, 60, 23));
    EXPECT_EQ (bar.slotButton.getBounds(), juce::Rectangle<int> (170, 6, 45, 23));
    EXPECT_EQ (bar.copyButton.getBounds(), juce::Rectangle<int> (220, 6, 65, 23));
    EXPECT_EQ (bar.saveButton.getBounds(), juce::Rectangle<int> (300, 6, 70, 23));
    EXPECT_EQ (bar.deleteButton.getBounds(), juce::Rectangle<int> (760, 6, 70, 23));

    // With nothing selected, > lands on the first entry, index 0.
    bar.nextButton.onClick();
    EXPECT_EQ (bar.getLibrary().getCurrentIndex(), 0);
    EXPECT_EQ (e.processor.currentPresetName, "Default Settings");

    EditorFixture other;
    // From index -1, < goes to 6 (Vocal Leveler), not to 7. The next < goes to 5, and two > steps
    // then reach 7 (Drum Bus Enhancer). One more > wraps around to 0.
    other.bar().previousButton.onClick();
    EXPECT_EQ (other.processor.currentPresetName, "Vocal Leveler") << "from nothing, < goes to the second-to-last";
    other.bar().previousButton.onClick();
    other.bar().nextButton.onClick();
    other.bar().nextButton.onClick();
    EXPECT_EQ (other.processor.currentPresetName, "Drum Bus Enhancer");
    other.bar().nextButton.onClick();
    EXPECT_EQ (other.processor.currentPresetName, "Default Settings") << "wraps around";

    // A reopened editor shows the remembered preset without applying it again.
    setReal (other.processor, "MIX", 33.0f);
    // Replacing the editor builds a new bar, which finds the entry through currentPresetName. MIX
    // keeps the 33 set after the load, which shows the preset was selected again but not applied
    // again.
    other.wrapper.reset (dynamic_cast<ResizableWrapper*> (other.processor.createEditor()));
    EXPECT_EQ (other.bar().getLibrary().getCurrentIndex(), 0);
    EXPECT_EQ (other.bar().presetBox.getText(), "Default Settings");
    EXPECT_FLOAT_EQ (real (other.processor, "MIX"), 33.0f);
}

TEST (PresetBar, SaveLoadOverwriteAndDelete)
{
    EditorFixture e;
    auto& bar = e.bar();
    // These values are set before saving, so that loading the file later can show that it carries
    // both of them.
    setReal (e.processor, "OVERSAMPLING", 3.0f);
    setReal (e.processor, "TARGET", -21.0f);

    bar.saveButton.onClick();
    type ("  Bass / Drums: live  ");
    // The dialog takes the raw text. The bar sanitises it before building the file name that is
    // checked below.
    static_cast<juce::Component*> (openDialog())->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // Return confirms
    pumpMessages();
    const auto file = bar.getLibrary().getFolder().getChildFile ("Bass _ Drums_ live.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (names (bar).contains ("Bass _ Drums_ live"));
    EXPECT_EQ (e.processor.currentPresetName, "Bass _ Drums_ live");
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VantorelBandsParams");
    // The file has one child element per parameter, so a user preset holds the whole state,
    // OVERSAMPLING included.
    EXPECT_EQ (xml->getNumChildElements(), Parameters::count);

    // A user preset restores oversampling too.
    bar.selectPreset (0);
    // Default Settings sets TARGET to its factory -12 and leaves OVERSAMPLING at 3. Reloading the
    // user preset then brings back its saved -21.
    EXPECT_FLOAT_EQ (real (e.processor, "OVERSAMPLING"), 3.0f);
    EXPECT_FLOAT_EQ (real (e.processor, "TARGET"), -12.0f);
    bar.selectPreset (names (bar).indexOf ("Bass _ Drums_ live"));
    EXPECT_FLOAT_EQ (real (e.processor, "TARGET"), -21.0f);

    // Overwrite: "No" (here the Escape key) keeps the file as it was, "Yes" replaces it.
    setReal (e.processor, "TARGET", -5.0f);
    // Saving under a name whose file already exists asks first. The dialog is recognised by its
    // name and its message property.
    bar.savePreset ("Bass _ Drums_ live");
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_EQ (openDialog()->getName(), "Overwrite?");
    EXPECT_EQ (openDialog()->getProperties()["message"].toString(), "Preset 'Bass _ Drums_ live' already exists. Overwrite?");
    // Escape dismisses the dialog like No, so the file still holds -21.
    static_cast<juce::Component*> (openDialog())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_NEAR (juce::parseXML (file)->getChildByAttribute ("id", "TARGET")->getDoubleAttribute ("value"), -21.0, 1e-6);
    bar.savePreset ("Bass _ Drums_ live");
    press ("Yes");
    EXPECT_NEAR (juce::parseXML (file)->getChildByAttribute ("id", "TARGET")->getDoubleAttribute ("value"), -5.0, 1e-6);
    // Only the preset file is left in the folder after the overwrite.
    EXPECT_EQ (bar.getLibrary().getFolder().findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file left";

    // Delete: "No" keeps it, "Yes" removes it.
    bar.deleteButton.onClick();
    // Delete also asks first. No leaves the file in place.
    press ("No");
    EXPECT_TRUE (file.existsAsFile());
    bar.deleteButton.onClick();
    press ("Yes");
    EXPECT_FALSE (file.existsAsFile());
    // After deletion nothing is selected, the loaded name is cleared, and the list is back to its
    // eight factory entries.
    EXPECT_EQ (bar.getLibrary().getCurrentIndex(), -1);
    EXPECT_EQ (e.processor.currentPresetName, "");
    EXPECT_EQ (bar.getLibrary().getEntries().size(), 8u);
}

TEST (PresetBar, FactoryNameClashAndLongNames)
{
    EditorFixture e;
    auto& bar = e.bar();
    // A user preset may share a factory name. The new user entry at index 8 becomes current,
    // matched by its file rather than by its name.
    bar.savePreset ("Maximizer"); // no question: the file does not exist yet
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (bar.getLibrary().getCurrentIndex(), 8) << "the user entry, matched by file";
    EXPECT_EQ (names (bar).size(), 9);

    const auto longName = juce::String::repeatedString ("x", 40);
    bar.savePreset (longName);
    // The forty-character name is saved under its first thirty characters.
    EXPECT_TRUE (bar.getLibrary().getFolder().getChildFile (longName.substring (0, 30) + ".xml").existsAsFile());

    e.wrapper.reset (dynamic_cast<ResizableWrapper*> (e.processor.createEditor()));
    e.processor.currentPresetName = "Maximizer";
    e.bar().refreshPresetList();
    // The fresh editor knows only the name. A lookup by name meets factory Maximizer at index 1
    // before the user entry at 8.
    EXPECT_EQ (e.bar().getLibrary().getCurrentIndex(), 1) << "by name the factory preset comes first";
}

TEST (PresetBar, ErrorsAreReported)
{
    EditorFixture e;
    auto& bar = e.bar();
    // A name that trims to nothing is refused before any file is touched.
    bar.savePreset ("    ");
    expectError ("Preset name cannot be empty!");
    bar.deleteSelectedPreset();
    expectError ("No preset selected!");
    // Index 2 is Mastering Gentle Glue. Deleting it is refused and it stays loaded, which the
    // broken-file check below relies on.
    bar.selectPreset (2);
    bar.deleteSelectedPreset();
    expectError ("Cannot delete factory preset!");

    // An unreadable user preset changes nothing and does not become the current preset.
    const auto folder = bar.getLibrary().getFolder();
    folder.createDirectory();
    // This text does not parse as a preset document.
    folder.getChildFile ("Broken.xml").replaceWithText ("<not a preset");
    bar.refreshPresetList();
    const auto before = real (e.processor, "TARGET");
    bar.selectPreset (names (bar).indexOf ("Broken"));
    expectError ("Could not load preset!");
    // After the failed load, the preset chosen at index 2 is still current and TARGET is
    // unchanged.
    EXPECT_EQ (e.processor.currentPresetName, "Mastering Gentle Glue");
    EXPECT_FLOAT_EQ (real (e.processor, "TARGET"), before);

    // A folder that cannot be created.
    folder.deleteRecursively();
    folder.getParentDirectory().createDirectory();
    // A plain file at the folder's path makes folder creation fail, so the save reports its error.
    // The file is removed afterwards.
    folder.replaceWithText ("a file where the folder should be");
    bar.savePreset ("Anything");
    expectError ("Could not save preset!");
    folder.deleteFile();
}

TEST (PresetBar, AFailedLoadLeavesTheBoxOnWhatIsLoaded)
{
    EditorFixture e;
    auto& bar = e.bar();
    setReal (e.processor, "TARGET", -21.0f);
    // Good.xml holds TARGET -21 and is copied over Broken.xml at the start of every case.
    bar.savePreset ("Good");
    const auto good = bar.getLibrary().getFolder().getChildFile ("Good.xml");
    const auto broken = bar.getLibrary().getFolder().getChildFile ("Broken.xml");

    using Change = void (*) (const juce::File&);
    // There are three ways a listed preset becomes unloadable: XML cut short, a well-formed
    // document with the wrong root, or a file removed after the list was built.
    const std::pair<const char*, Change> breakages[] = {
        { "malformed", [] (const juce::File& f) { f.replaceWithText ("<VantorelBandsParams><PARAM id="); } },
        { "foreign", [] (const juce::File& f) { f.replaceWithText ("<?xml version=\"1.0\"?>\r\n<Other/>\r\n"); } },
        { "deleted since listed", [] (const juce::File& f) { f.deleteFile(); } },
    };
    using Choose = void (*) (PresetBar&, int index);
    // Stepping ignores the index because Broken sorts just before Good, the last entry.
    const std::pair<const char*, Choose> routes[] = {
        { "chosen in the box", [] (PresetBar& b, int index) { b.presetBox.setSelectedItemIndex (index, juce::sendNotificationSync); } },
        // "<" from Good, and from nothing (to the second-to-last entry), lands on Broken, listed just before Good.
        { "stepped to", [] (PresetBar& b, int) { b.previousButton.onClick(); } },
    };
    // Every breakage is tried on every route, both with Good loaded and with nothing loaded: 3 × 2
    // × 2 = 12 cases.
    for (auto [breakage, breakIt] : breakages)
        for (auto [route, choose] : routes)
            for (const juce::String loaded : { "Good", "" })
            {
                const auto where = juce::String (breakage) + ", " + route + ", loaded: '" + loaded + "'";
                // Broken.xml is restored for each case, since the previous case may have broken or
                // deleted it.
                ASSERT_TRUE (good.copyFileTo (broken)) << where;
                e.processor.currentPresetName = loaded;
                bar.refreshPresetList(); // listed while it was a good preset
                const int index = names (bar).indexOf ("Broken");
                // With eight factory entries, Broken at 8 and Good at 9, the list has 10 entries,
                // so Broken sits at size − 2.
                ASSERT_EQ (index, names (bar).size() - 2) << where;
                breakIt (broken);
                // TARGET is set to a value that neither Good nor Broken holds, so a load that
                // partly went through would show here.
                setReal (e.processor, "TARGET", -7.0f);

                choose (bar, index);
                expectError ("Could not load preset!");
                // The box falls back to the preset loaded before, or to the placeholder "Presets"
                // when none was loaded.
                EXPECT_EQ (bar.presetBox.getText(), loaded.isEmpty() ? "Presets" : loaded) << where;
                // When nothing was loaded, indexOf("") gives -1, so no entry is selected.
                EXPECT_EQ (bar.getLibrary().getCurrentIndex(), names (bar).indexOf (loaded)) << where;
                EXPECT_EQ (e.processor.currentPresetName, loaded) << where;
                EXPECT_FLOAT_EQ (real (e.processor, "TARGET"), -7.0f) << where;
                // A failed load of a deleted file drops it from the list. A file that still exists
                // stays listed.
                EXPECT_EQ (names (bar).contains ("Broken"), broken.existsAsFile()) << where << ": the list follows the folder";
            }
}

TEST (PresetBar, SteppingGoesPastAPresetThatCannotBeLoaded)
{
    EditorFixture e;
    auto& bar = e.bar();
    for (auto* name : { "A", "B", "C" })
        bar.savePreset (name);
    // B.xml is cut short after saving, so the refreshed list still shows B but B cannot be loaded.
    bar.getLibrary().getFolder().getChildFile ("B.xml").replaceWithText ("<VantorelBandsParams><PARAM id=");
    bar.refreshPresetList();

    bar.selectPreset (names (bar).indexOf ("A"));
    // Each step gives a button, whether it lands on B and fails, and the name shown afterwards.
    // The first > tries B, reports the error and stays on A. The next > goes on past B to C, and <
    // does the same in the other direction.
    const std::tuple<juce::TextButton*, bool, const char*> steps[] = {
        { &bar.nextButton, true, "A" }, { &bar.nextButton, false, "C" }, { &bar.previousButton, true, "C" }, { &bar.previousButton, false, "A" },
    };
    for (auto [button, fails, shown] : steps)
    {
        button->onClick();
        if (fails)
            expectError ("Could not load preset!");
        // Once the error dialog is closed, no further dialog follows.
        EXPECT_EQ (openDialog(), nullptr);
        EXPECT_EQ (bar.presetBox.getText(), shown);
        EXPECT_EQ (e.processor.currentPresetName, shown);
    }
}

TEST (PresetBar, UserPresetsAreListedByName)
{
    EditorFixture e;
    auto& bar = e.bar();
    const auto folder = bar.getLibrary().getFolder();
    // Seed only supplies a valid preset document to copy. Its own file is removed so that it does
    // not show in the list.
    bar.savePreset ("Seed");
    const auto document = folder.getChildFile ("Seed.xml").loadFileAsString();
    folder.getChildFile ("Seed.xml").deleteFile();

    // The files mix letter case and numbers, and include a hidden file and a file that is not
    // .xml.
    for (auto* name : { "vocal 10.xml", "Drums.xml", "Vocal 2.xml", "bass.xml", "Vocal 1.xml", ".Hidden.xml", "Bass 3.xml",
                        "Alpha.xml", "notes.txt" })
        folder.getChildFile (name).replaceWithText (document);
    {
        // What a save interrupted before its rename leaves behind.
        const auto leftover = UserPresets::temporaryFor (folder.getChildFile ("Interrupted.xml"));
        // A temporary file written for another preset's save must not be listed either.
        leftover.getFile().replaceWithText (document);
        bar.refreshPresetList();
    }
    // Only the seven visible .xml files are listed. They are ordered regardless of case and with
    // numbers compared by value, so Vocal 2 comes before vocal 10. The hidden file, notes.txt and
    // the temporary file are left out.
    EXPECT_EQ (userNames (bar), juce::StringArray ({ "Alpha", "bass", "Bass 3", "Drums", "Vocal 1", "Vocal 2", "vocal 10" }));
    EXPECT_EQ (names (bar).indexOf ("Alpha"), 8) << "after the factory presets";
}

TEST (PresetBar, SavingOverAPresetAnotherInstanceHasOpen)
{
    EditorFixture first, second; // two instances of the plug-in, one preset folder
    setReal (first.processor, "TARGET", -21.0f);
    first.bar().savePreset ("Shared");
    const auto file = first.bar().getLibrary().getFolder().getChildFile ("Shared.xml");
    // The second bar sees the file only after refreshing, because the first instance wrote it.
    second.bar().refreshPresetList();
    second.bar().selectPreset (names (second.bar()).indexOf ("Shared"));
    EXPECT_FLOAT_EQ (real (second.processor, "TARGET"), -21.0f);

    // The second instance is reading the file when the first one saves over it.
    juce::FileInputStream reader (file);
    // The open stream, with its first line already read, stands for a reader midway through the
    // old file.
    ASSERT_TRUE (reader.openedOk());
    const auto start = reader.readNextLine() + "\n";
    setReal (first.processor, "TARGET", -5.0f);
    // Shared already exists, so this save asks, and Yes replaces the file.
    first.bar().savePreset ("Shared");
    press ("Yes");

    auto targetIn = [] (const juce::String& text)
    {
        const auto xml = juce::parseXML (text);
        const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", "TARGET") : nullptr;
        return param != nullptr ? param->getDoubleAttribute ("value") : 0.0;
    };
    // The stream still yields the rest of the old document. That holds when the save writes a
    // temporary file and renames it over the old one.
    EXPECT_DOUBLE_EQ (targetIn (start + reader.readEntireStreamAsString()), -21.0) << "the reader finishes the whole old preset";
    EXPECT_DOUBLE_EQ (targetIn (file.loadFileAsString()), -5.0) << "a new reader gets the whole new one";
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing else left in the folder";

    // Selecting the preset again rereads the file and gets -5, with no dialog.
    second.bar().selectPreset (names (second.bar()).indexOf ("Shared"));
    EXPECT_FLOAT_EQ (real (second.processor, "TARGET"), -5.0f);
    EXPECT_EQ (openDialog(), nullptr);
}
