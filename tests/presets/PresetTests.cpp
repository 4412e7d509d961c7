/*
 * Tests the preset bar (PresetManager), the editor's dialogs and status bar, the factory preset
 * list and name sanitising. File-local helpers drive the asynchronous alert windows. openDialog
 * pumps the message loop and finds the front AlertWindow among the modal components, press and
 * type act on that window, and expectError checks an error dialog and closes it. EditorFixture
 * builds a processor and its editor wrapper. On destruction it closes the editor, pumps pending
 * messages and deletes the presets folder, so no user preset carries into the next test.
 * PresetManager holds the list, the selection and the folder, read through getEntries,
 * getCurrentIndex and getPresetsFolder.
 */
#include "editor/Dialogs.h"
#include "editor/ResizableWrapper.h"
#include "presets/FactoryPresets.h"
#include "presets/UserPresets.h"
#include "support/Contrast.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorFixture.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Dialogs and their callbacks run from the message loop, so results are checked only after
// messages have been dispatched for a while (30 ms by default).
void pumpMessages (int milliseconds = 30) { dispatchMessagesFor (milliseconds); }

// The dialog currently in front, if any.
juce::AlertWindow* openDialog()
{
    // Pumping first lets a dialog that was launched asynchronously reach the screen before the
    // search.
    pumpMessages();
    auto* manager = juce::ModalComponentManager::getInstance();
    // Walks the modal stack from the top and returns the frontmost alert window, skipping modal
    // components of other types. It returns null when no alert is open.
    for (int i = manager->getNumModalComponents(); --i >= 0;)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (manager->getModalComponent (i)))
            return w;
    return nullptr;
}

// Presses a button of the front dialog and lets its callback run.
void press (const juce::String& buttonText)
{
    auto* w = openDialog();
    ASSERT_NE (w, nullptr) << "no dialog open to press " << buttonText;
    // Buttons are found by their text, so a renamed button makes this assertion fail.
    auto* button = w->getButton (buttonText);
    ASSERT_NE (button, nullptr) << buttonText;
    // triggerClick posts the click as a message, hence the pump that follows.
    button->triggerClick();
    pumpMessages();
}

// Replaces the text of the front dialog's field named "input". The dialog stays open for the
// caller to confirm or cancel.
void type (const juce::String& text)
{
    auto* w = openDialog();
    ASSERT_NE (w, nullptr);
    auto* editor = w->getTextEditor ("input");
    ASSERT_NE (editor, nullptr);
    editor->setText (text);
}

// bar() looks up the preset bar by component id on every call, so it stays valid after wrapper is
// replaced with a new editor.
struct EditorFixture
{
    VantorelAudioProcessor processor;
    // createEditor's result is cast to ResizableWrapper. Tests reset wrapper to open a fresh
    // editor on the same processor.
    std::unique_ptr<ResizableWrapper> wrapper { dynamic_cast<ResizableWrapper*> (processor.createEditor()) };
    VantorelEditorComponent& ui() { return wrapper->getEditorComponent(); }
    PresetManager& bar() { return byId<PresetManager> (ui(), "presetManager"); }

    // The editor goes first and messages are pumped so its dialogs close. A throwaway
    // PresetManager then supplies the presets folder, which is deleted so the next test starts
    // with no user presets.
    ~EditorFixture()
    {
        wrapper.reset();
        pumpMessages();
        PresetManager probe (processor.apvts, processor, "Presets");
        probe.getPresetsFolder().deleteRecursively();
    }
};

// Returns entry names in list order, factory first, for indexOf lookups.
juce::StringArray names (const PresetManager& bar)
{
    juce::StringArray result;
    for (const auto& e : bar.getEntries())
        result.add (e.name);
    return result;
}

// Keeps only user entries, so the sort order of the user presets can be compared on its own.
juce::StringArray userNames (const PresetManager& bar)
{
    juce::StringArray result;
    for (const auto& e : bar.getEntries())
        if (e.kind == PresetEntry::Kind::user)
            result.add (e.name);
    return result;
}

// Checks that an error dialog with this exact message is in front, then closes it with OK so the
// next step starts with no dialog open.
void expectError (const juce::String& message)
{
    auto* w = openDialog();
    ASSERT_NE (w, nullptr) << message;
    EXPECT_EQ (w->getName(), "Error");
    EXPECT_EQ (w->getProperties()["message"].toString(), message);
    press ("OK");
}

// A left click at a design position as the window system delivers it: a move there, a press and a
// release, through the window's peer, which finds whatever component lies under the pointer.
void click (juce::Component& window, juce::Point<float> designPosition)
{
    // The counter is static so that event times keep rising across calls as well.
    static auto time = juce::Time::currentTimeMillis();
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Design coordinates assume a 1000-wide editor and are scaled to the window's width. For
    // example, (965, 16) in a 1250-wide window becomes (1206.25, 20).
    const auto at = designPosition * ((float) window.getWidth() / 1000.0f);
    // A move, a press with the left button, then a release, each one a second after the last.
    for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time += 1000); // never a double click
}
} // namespace

TEST (FactoryPresetLibrary, EightPresetsInOrder)
{
    const auto presets = FactoryPresets::embedded();
    const char* expected[] = { "Default Settings", "Maximizer", "Mastering Gentle Glue", "Dynamic Density",
                               "Loud Master", "Parallel Punch", "Vocal Leveler", "Drum Bus Enhancer" };
    ASSERT_EQ (presets.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (presets[i].name, expected[i]);
        // Each factory preset lists seventeen parameters.
        EXPECT_EQ (presets[i].parameters.getNumProperties(), 17);
        EXPECT_FALSE (presets[i].parameters.hasProperty ("OVERSAMPLING"));
    }
}

TEST (FactoryPresetLibrary, ApplyingSetsListedParametersOnly)
{
    VantorelAudioProcessor p;
    setReal (p, "OVERSAMPLING", 2.0f);
    setReal (p, "MAKEUP", 7.0f);
    const auto presets = FactoryPresets::embedded();
    // MAKEUP reads 0 after Maximizer although it was set to 7, so this preset lists it.
    // OVERSAMPLING keeps its 2.
    FactoryPresets::apply (presets[1], p.apvts); // Maximizer
    EXPECT_FLOAT_EQ (real (p, "DOWNRATIO"), 100.0f);
    EXPECT_FLOAT_EQ (real (p, "LOOKAHEAD"), 20.0f);
    EXPECT_FLOAT_EQ (real (p, "INPUT"), 5.0f);
    EXPECT_FLOAT_EQ (real (p, "MAKEUP"), 0.0f);
    EXPECT_FLOAT_EQ (real (p, "OVERSAMPLING"), 2.0f) << "a factory preset never changes oversampling";

    FactoryPresets::apply (presets[5], p.apvts); // Parallel Punch
    EXPECT_FLOAT_EQ (real (p, "MIX"), 60.0f);
    EXPECT_FLOAT_EQ (real (p, "CLIPMODE"), 0.0f);

    // Default Settings returns every parameter except OVERSAMPLING to a fresh processor's value.
    FactoryPresets::apply (presets[0], p.apvts);
    VantorelAudioProcessor fresh;
    for (auto* id : Parameters::ids)
    {
        if (juce::String (id) != "OVERSAMPLING")
        {
            EXPECT_FLOAT_EQ (real (p, id), real (fresh, id)) << id;
        }
    }
}

TEST (FactoryPresetLibrary, BrokenOrForeignDocumentsGiveNothing)
{
    EXPECT_TRUE (FactoryPresets::parse ("").empty());
    EXPECT_TRUE (FactoryPresets::parse ("<FactoryPresets><Preset name=").empty());
    EXPECT_TRUE (FactoryPresets::parse ("<Other><Preset name=\"x\"/></Other>").empty());
    // The nameless preset and the Junk element are skipped. Of the two MIX values, the later one,
    // 7, is kept.
    const auto some = FactoryPresets::parse (R"(<FactoryPresets><Preset name=""/><Junk/><Preset name="A"><PARAM id="MIX" value="5"/><PARAM id="MIX" value="7"/></Preset></FactoryPresets>)");
    ASSERT_EQ (some.size(), 1u);
    EXPECT_FLOAT_EQ ((float) some[0].parameters.getProperty ("MIX"), 7.0f);
}

TEST (PresetNames, Sanitising)
{
    // Trimmed at both ends, with '/' and ':' each replaced by '_'.
    EXPECT_EQ (PresetManager::sanitisePresetName ("  Bass / Drums: live  "), "Bass _ Drums_ live");
    // Cut to thirty characters.
    EXPECT_EQ (PresetManager::sanitisePresetName (juce::String::repeatedString ("abcd", 10)), juce::String::repeatedString ("abcd", 10).substring (0, 30));
    EXPECT_EQ (PresetManager::sanitisePresetName ("   "), "");
    EXPECT_EQ (PresetManager::sanitisePresetName ("a*b?c\"d<e>f|g\\h"), "a_b_c_d_e_f_g_h");
}

TEST (PresetBar, ListSelectionAndStepping)
{
    EditorFixture e;
    auto& bar = e.bar();
    EXPECT_EQ (bar.getEntries().size(), 8u);
    EXPECT_EQ (bar.getCurrentIndex(), -1);
    EXPECT_EQ (bar.presetBox.getText(), "Presets");
    // The rectangles are in the bar's coordinates, so any layout change must be carried into these
    // numbers.
    EXPECT_EQ (bar.saveButton.getBounds(), juce::Rectangle<int> (25, 6, 70, 23));
    EXPECT_EQ (bar.deleteButton.getBounds(), juce::Rectangle<int> (485, 6, 70, 23));

    // From no selection, > selects index 0.
    bar.nextButton.onClick();
    EXPECT_EQ (bar.getCurrentIndex(), 0);
    EXPECT_EQ (e.processor.currentPresetName, "Default Settings");

    EditorFixture other;
    // From -1, < goes to index 6, the second-to-last. Then < reaches 5, and > twice reaches 7
    // (Drum Bus Enhancer).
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
    // The new editor selects the remembered entry by name. MIX keeps 33, so nothing was applied
    // again.
    other.wrapper.reset (dynamic_cast<ResizableWrapper*> (other.processor.createEditor()));
    EXPECT_EQ (other.bar().getCurrentIndex(), 0);
    EXPECT_EQ (other.bar().presetBox.getText(), "Default Settings");
    EXPECT_FLOAT_EQ (real (other.processor, "MIX"), 33.0f);
}

TEST (PresetBar, SaveLoadOverwriteAndDelete)
{
    EditorFixture e;
    auto& bar = e.bar();
    setReal (e.processor, "OVERSAMPLING", 3.0f);
    setReal (e.processor, "TARGET", -21.0f);

    bar.saveButton.onClick();
    type ("  Bass / Drums: live  ");
    // The raw name is typed into the dialog and sanitised by the bar when the save is confirmed.
    static_cast<juce::Component*> (openDialog())->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // Return confirms
    pumpMessages();
    const auto file = bar.getPresetsFolder().getChildFile ("Bass _ Drums_ live.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (names (bar).contains ("Bass _ Drums_ live"));
    EXPECT_EQ (e.processor.currentPresetName, "Bass _ Drums_ live");
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VantorelBandsParams");
    // There are eighteen child elements, one per parameter, OVERSAMPLING among them.
    EXPECT_EQ (xml->getNumChildElements(), 18);

    // A user preset restores oversampling too.
    bar.selectPreset (0);
    // The factory preset sets TARGET to -12 and leaves OVERSAMPLING at 3. The user preset below
    // restores -21.
    EXPECT_FLOAT_EQ (real (e.processor, "OVERSAMPLING"), 3.0f);
    EXPECT_FLOAT_EQ (real (e.processor, "TARGET"), -12.0f);
    bar.selectPreset (names (bar).indexOf ("Bass _ Drums_ live"));
    EXPECT_FLOAT_EQ (real (e.processor, "TARGET"), -21.0f);

    // Overwrite: "No" (here the Escape key) keeps the file as it was, "Yes" replaces it.
    setReal (e.processor, "TARGET", -5.0f);
    // The file already exists, so an Overwrite? dialog appears first.
    bar.savePreset ("Bass _ Drums_ live");
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_EQ (openDialog()->getName(), "Overwrite?");
    EXPECT_EQ (openDialog()->getProperties()["message"].toString(), "Preset 'Bass _ Drums_ live' already exists. Overwrite?");
    // Escape acts like No: the file still holds -21.
    static_cast<juce::Component*> (openDialog())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_NEAR (juce::parseXML (file)->getChildByAttribute ("id", "TARGET")->getDoubleAttribute ("value"), -21.0, 1e-6);
    bar.savePreset ("Bass _ Drums_ live");
    press ("Yes");
    EXPECT_NEAR (juce::parseXML (file)->getChildByAttribute ("id", "TARGET")->getDoubleAttribute ("value"), -5.0, 1e-6);
    // After the overwrite, only the preset file remains in the folder.
    EXPECT_EQ (bar.getPresetsFolder().findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file left";

    // Delete: "No" keeps it, "Yes" removes it.
    bar.deleteButton.onClick();
    press ("No");
    EXPECT_TRUE (file.existsAsFile());
    bar.deleteButton.onClick();
    press ("Yes");
    EXPECT_FALSE (file.existsAsFile());
    // Deleting the loaded user preset clears the selection and the loaded name, and leaves the
    // eight factory entries.
    EXPECT_EQ (bar.getCurrentIndex(), -1);
    EXPECT_EQ (e.processor.currentPresetName, "");
    EXPECT_EQ (bar.getEntries().size(), 8u);
}

TEST (PresetBar, FactoryNameClashAndLongNames)
{
    EditorFixture e;
    auto& bar = e.bar();
    // The user file named Maximizer.xml becomes entry 8 and is selected by its file, not by its
    // name.
    bar.savePreset ("Maximizer"); // no question: the file does not exist yet
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (bar.getCurrentIndex(), 8) << "the user entry, matched by file";
    EXPECT_EQ (names (bar).size(), 9);

    const auto longName = juce::String::repeatedString ("x", 40);
    // Forty x's are saved under the first thirty.
    bar.savePreset (longName);
    EXPECT_TRUE (bar.getPresetsFolder().getChildFile (longName.substring (0, 30) + ".xml").existsAsFile());

    e.wrapper.reset (dynamic_cast<ResizableWrapper*> (e.processor.createEditor()));
    e.processor.currentPresetName = "Maximizer";
    e.bar().refreshPresetList();
    // With only the name known, the lookup finds factory Maximizer at 1 before the user entry at
    // 8.
    EXPECT_EQ (e.bar().getCurrentIndex(), 1) << "by name the factory preset comes first";
}

TEST (PresetBar, ErrorsAreReported)
{
    EditorFixture e;
    auto& bar = e.bar();
    // A name of spaces only is refused as empty.
    bar.savePreset ("    ");
    expectError ("Preset name cannot be empty!");
    bar.deleteSelectedPreset();
    expectError ("No preset selected!");
    // Index 2, Mastering Gentle Glue, is a factory entry. It cannot be deleted and stays loaded
    // for the check below.
    bar.selectPreset (2);
    bar.deleteSelectedPreset();
    expectError ("Cannot delete factory preset!");

    // An unreadable user preset changes nothing and does not become the current preset.
    const auto folder = bar.getPresetsFolder();
    folder.createDirectory();
    folder.getChildFile ("Broken.xml").replaceWithText ("<not a preset");
    bar.refreshPresetList();
    const auto before = real (e.processor, "TARGET");
    bar.selectPreset (names (bar).indexOf ("Broken"));
    expectError ("Could not load preset!");
    // The failed load keeps the earlier preset current and TARGET unchanged.
    EXPECT_EQ (e.processor.currentPresetName, "Mastering Gentle Glue");
    EXPECT_FLOAT_EQ (real (e.processor, "TARGET"), before);

    // A folder that cannot be created.
    folder.deleteRecursively();
    folder.getParentDirectory().createDirectory();
    // A plain file where the folder should be makes creating the folder fail, so saving reports
    // the error.
    folder.replaceWithText ("a file where the folder should be");
    bar.savePreset ("Anything");
    expectError ("Could not save preset!");
    folder.deleteFile();
}

TEST (Dialogs, TextEntryAboutBoxAndClosingWithTheEditor)
{
    EditorFixture e;
    auto& ui = e.ui();
    // Save opens its dialog asynchronously, and openDialog pumps messages until the dialog can be
    // found.
    e.bar().saveButton.onClick();
    auto* w = openDialog();
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->getName(), "Save Preset");
    auto* input = w->getTextEditor ("input");
    ASSERT_NE (input, nullptr);
    input->setText ({});
    // The field stops at 30 characters, the same length a sanitised name is cut to.
    input->insertTextAtCaret (juce::String::repeatedString ("y", 31));
    EXPECT_EQ (input->getText().length(), 30) << "the 31st character is refused";
    EXPECT_TRUE ((bool) input->getProperties()["isAlertEditor"]);
    press ("Cancel");
    // Cancel leaves the presets folder uncreated.
    EXPECT_FALSE (e.bar().getPresetsFolder().exists()) << "cancel saves nothing";

    // The About box from the maker's mark; not from the graph.
    auto& graph = byId (ui, "waveformDisplay");
    // A press at (990, 5) in the waveform display's own coordinates must open nothing.
    graph.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 990.0f, 5.0f }, {}, 1.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, &graph, &graph, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ (openDialog(), nullptr);
    // A press at (950, 15) of the editor, delivered to whatever lies there.
    auto& mark = *ui.getComponentAt (950, 15);
    mark.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), mark.getLocalPoint (&ui, juce::Point<float> (950.0f, 15.0f)),
                                      {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &mark, &mark, juce::Time(), {}, juce::Time(), 1, false));
    w = openDialog();
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->getName(), "Vantorel");
    EXPECT_EQ (w->getProperties()["message"].toString(), "Version: 1.1.0\n\n");
    // The About box has exactly two buttons.
    EXPECT_EQ (w->getNumButtons(), 2);
    EXPECT_NE (w->getButton ("Visit Website"), nullptr);
    EXPECT_NE (w->getButton ("Close"), nullptr);

    // The host closes the editor with the dialog still open: nothing dangles.
    e.wrapper.reset();
    // Closing the editor while the About box is open must close the box as well. The longer pump
    // gives that teardown time to run.
    pumpMessages (50);
    EXPECT_EQ (openDialog(), nullptr);
}

TEST (StatusBar, PromptAndHoverTexts)
{
    EditorFixture e;
    auto& ui = e.ui();
    auto& statusBar = byId<StatusBar> (ui, "statusBar");
    EXPECT_EQ (statusBar.getText(), "Hover any control for details");
    // Builds an event whose source and target are both the given component, positioned at the
    // origin.
    auto event = [&] (juce::Component& c)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 juce::Time(), {}, juce::Time(), 1, false);
    };
    // What the bar hears from the controls it listens to.
    statusBar.mouseEnter (event (byId (ui, "osButton")));
    EXPECT_EQ (statusBar.getText(), "Internal oversamplig anti-aliasing (increases CPU usage!)");
    statusBar.mouseExit (event (byId (ui, "osButton")));
    EXPECT_EQ (statusBar.getText(), "Hover any control for details");
    statusBar.mouseEnter (event (byId (ui, "targetTitle")));
    // Hovering a component that carries no text leaves the prompt in place.
    EXPECT_EQ (statusBar.getText(), "Hover any control for details") << "titles carry no text";
    statusBar.mouseEnter (event (statusBar));
    // Hovering the bar itself shows the bar's own description.
    EXPECT_EQ (statusBar.getText(), "Status bar that shows information about controls");
    statusBar.mouseEnter (event (e.bar().deleteButton));
    EXPECT_EQ (statusBar.getText(), "Delete the selected user preset");

    const auto before = statusBar.findColour (juce::Label::textColourId);
    byId<juce::Button> (ui, "themeButton").onClick();
    // The text colour is the look-and-feel accent at alpha 0xd9 (217 of 255). It is the same
    // before and after the theme button is pressed.
    EXPECT_EQ (statusBar.findColour (juce::Label::textColourId), lookAndFeelOf (ui).accent.withAlpha ((juce::uint8) 0xd9));
    EXPECT_EQ (before, lookAndFeelOf (ui).accent.withAlpha ((juce::uint8) 0xd9));
}

TEST (PresetBar, AFailedLoadLeavesTheBoxOnWhatIsLoaded)
{
    EditorFixture e;
    auto& bar = e.bar();
    setReal (e.processor, "TARGET", -21.0f);
    bar.savePreset ("Good");
    const auto good = bar.getPresetsFolder().getChildFile ("Good.xml");
    const auto broken = bar.getPresetsFolder().getChildFile ("Broken.xml");

    using Change = void (*) (const juce::File&);
    // A listed preset fails in three ways: XML cut short, a document with the wrong root, or a
    // file removed after listing.
    const std::pair<const char*, Change> breakages[] = {
        { "malformed", [] (const juce::File& f) { f.replaceWithText ("<VantorelBandsParams><PARAM id="); } },
        { "foreign", [] (const juce::File& f) { f.replaceWithText ("<?xml version=\"1.0\"?>\r\n<Other/>\r\n"); } },
        { "deleted since listed", [] (const juce::File& f) { f.deleteFile(); } },
    };
    using Choose = void (*) (PresetManager&, int index);
    // The stepping route ignores the index, because Broken sorts just before Good, the last entry.
    const std::pair<const char*, Choose> routes[] = {
        { "chosen in the box", [] (PresetManager& b, int index) { b.presetBox.setSelectedItemIndex (index, juce::sendNotificationSync); } },
        // "<" from Good, and from nothing (to the second-to-last entry), lands on Broken, listed just before Good.
        { "stepped to", [] (PresetManager& b, int) { b.previousButton.onClick(); } },
    };
    // Three breakages × two routes × two loaded states give twelve cases.
    for (auto [breakage, breakIt] : breakages)
        for (auto [route, choose] : routes)
            for (const juce::String loaded : { "Good", "" })
            {
                const auto where = juce::String (breakage) + ", " + route + ", loaded: '" + loaded + "'";
                // Broken.xml is restored for each case, since the case before may have broken or
                // deleted it.
                ASSERT_TRUE (good.copyFileTo (broken)) << where;
                e.processor.currentPresetName = loaded;
                bar.refreshPresetList(); // listed while it was a good preset
                const int index = names (bar).indexOf ("Broken");
                // Eight factory entries plus Broken and Good make 10, so Broken is at index 8,
                // which is size − 2.
                ASSERT_EQ (index, names (bar).size() - 2) << where;
                breakIt (broken);
                // TARGET is set to a value no preset holds, so a partial load would show.
                setReal (e.processor, "TARGET", -7.0f);

                choose (bar, index);
                expectError ("Could not load preset!");
                // The box shows the preset loaded before, or "Presets" when none was loaded.
                EXPECT_EQ (bar.presetBox.getText(), loaded.isEmpty() ? "Presets" : loaded) << where;
                // indexOf("") gives -1 when nothing was loaded.
                EXPECT_EQ (bar.getCurrentIndex(), names (bar).indexOf (loaded)) << where;
                EXPECT_EQ (e.processor.currentPresetName, loaded) << where;
                EXPECT_FLOAT_EQ (real (e.processor, "TARGET"), -7.0f) << where;
                // A failed load of a removed file drops it from the list. A file that is still
                // present stays listed.
                EXPECT_EQ (names (bar).contains ("Broken"), broken.existsAsFile()) << where << ": the list follows the folder";
            }
}

TEST (PresetBar, SteppingGoesPastAPresetThatCannotBeLoaded)
{
    EditorFixture e;
    auto& bar = e.bar();
    for (auto* name : { "A", "B", "C" })
        bar.savePreset (name);
    // B cannot be loaded after this, but it is still listed.
    bar.getPresetsFolder().getChildFile ("B.xml").replaceWithText ("<VantorelBandsParams><PARAM id=");
    bar.refreshPresetList();

    bar.selectPreset (names (bar).indexOf ("A"));
    // The first > fails on B and stays on A, and the next one goes past B to C. < does the same
    // the other way round.
    const std::tuple<juce::TextButton*, bool, const char*> steps[] = {
        { &bar.nextButton, true, "A" }, { &bar.nextButton, false, "C" }, { &bar.previousButton, true, "C" }, { &bar.previousButton, false, "A" },
    };
    for (auto [button, fails, shown] : steps)
    {
        button->onClick();
        if (fails)
            expectError ("Could not load preset!");
        // After the error dialog is closed, no further dialog appears.
        EXPECT_EQ (openDialog(), nullptr);
        EXPECT_EQ (bar.presetBox.getText(), shown);
        EXPECT_EQ (e.processor.currentPresetName, shown);
    }
}

TEST (PresetBar, UserPresetsAreListedByName)
{
    EditorFixture e;
    auto& bar = e.bar();
    const auto folder = bar.getPresetsFolder();
    // Seed supplies a valid preset document to copy, and its own file is then removed.
    bar.savePreset ("Seed");
    const auto document = folder.getChildFile ("Seed.xml").loadFileAsString();
    folder.getChildFile ("Seed.xml").deleteFile();

    // The files mix letter case and numbers, and include a hidden file and one that is not .xml.
    for (auto* name : { "vocal 10.xml", "Drums.xml", "Vocal 2.xml", "bass.xml", "Vocal 1.xml", ".Hidden.xml", "Bass 3.xml",
                        "Alpha.xml", "notes.txt" })
        folder.getChildFile (name).replaceWithText (document);
    {
        // What a save interrupted before its rename leaves behind.
        const auto leftover = UserPresets::temporaryFor (folder.getChildFile ("Interrupted.xml"));
        // The temporary file of an interrupted save must stay out of the list.
        leftover.getFile().replaceWithText (document);
        bar.refreshPresetList();
    }
    // The order ignores letter case and compares numbers by value, so Vocal 2 comes before vocal
    // 10. Hidden, non-.xml and temporary files are left out.
    EXPECT_EQ (userNames (bar), juce::StringArray ({ "Alpha", "bass", "Bass 3", "Drums", "Vocal 1", "Vocal 2", "vocal 10" }));
    EXPECT_EQ (names (bar).indexOf ("Alpha"), 8) << "after the factory presets";
}

TEST (PresetBar, SavingOverAPresetAnotherInstanceHasOpen)
{
    EditorFixture first, second; // two instances of the plug-in, one preset folder
    setReal (first.processor, "TARGET", -21.0f);
    first.bar().savePreset ("Shared");
    const auto file = first.bar().getPresetsFolder().getChildFile ("Shared.xml");
    // The second bar lists the file only after a refresh.
    second.bar().refreshPresetList();
    second.bar().selectPreset (names (second.bar()).indexOf ("Shared"));
    EXPECT_FLOAT_EQ (real (second.processor, "TARGET"), -21.0f);

    // The second instance is reading the file when the first one saves over it.
    juce::FileInputStream reader (file);
    ASSERT_TRUE (reader.openedOk());
    // An open stream that has already read one line stands for a reader midway through the old
    // file.
    const auto start = reader.readNextLine() + "\n";
    setReal (first.processor, "TARGET", -5.0f);
    // The file exists, so the save asks, and Yes replaces the file.
    first.bar().savePreset ("Shared");
    press ("Yes");

    auto targetIn = [] (const juce::String& text)
    {
        const auto xml = juce::parseXML (text);
        const auto* param = xml != nullptr ? xml->getChildByAttribute ("id", "TARGET") : nullptr;
        return param != nullptr ? param->getDoubleAttribute ("value") : 0.0;
    };
    // The stream still yields the old document to its end, as happens when the save renames a new
    // file over the old one.
    EXPECT_DOUBLE_EQ (targetIn (start + reader.readEntireStreamAsString()), -21.0) << "the reader finishes the whole old preset";
    EXPECT_DOUBLE_EQ (targetIn (file.loadFileAsString()), -5.0) << "a new reader gets the whole new one";
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing else left in the folder";

    // Selecting the preset again rereads the file, gets -5 and opens no dialog.
    second.bar().selectPreset (names (second.bar()).indexOf ("Shared"));
    EXPECT_FLOAT_EQ (real (second.processor, "TARGET"), -5.0f);
    EXPECT_EQ (openDialog(), nullptr);
}

TEST (Dialogs, ClicksOnBypassToggleItAndNothingElse)
{
    EditorFixture e;
    auto& window = *e.wrapper;
    // Putting the wrapper on the desktop gives it a peer, which click() needs in order to deliver
    // events.
    window.addToDesktop (0);
    window.setVisible (true);
    const auto* bypass = e.processor.apvts.getParameter ("BYPASS");
    // The button's bounds in editor design coordinates, which click() scales to the window.
    const auto button = boundsInEditor (e.ui(), byId (e.ui(), "bypassButton")).toFloat();
    auto dialogsOpen = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };

    // Two sizes at 4:3: 1000 × 750 and 1250 × 937, with integer division dropping the half.
    for (int width : { 1000, 1250 })
    {
        window.setSize (width, width * 3 / 4);
        pumpMessages();
        // Each of the 8 × 3 = 24 points inside the button must flip bypass and open no dialog.
        for (float x : { 0.01f, 0.25f, 0.5f, 0.6f, 0.67f, 0.75f, 0.9f, 0.99f }) // across the button, the right third included
            for (float y : { 0.1f, 0.5f, 0.9f })
            {
                const auto at = button.getRelativePoint (x, y);
                const bool wasOn = bypass->getValue() > 0.5f;
                click (window, at);
                EXPECT_NE (bypass->getValue() > 0.5f, wasOn) << "click at " << at.toString() << " toggles bypass";
                EXPECT_EQ (openDialog(), nullptr) << "click at " << at.toString();
                EXPECT_EQ (dialogsOpen(), 0);
            }
    }

    // The same kind of click on the maker's mark opens the About box.
    click (window, { 965.0f, 16.0f });
    auto* about = openDialog();
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (about->getName(), "Vantorel");
    // Closing the About box leaves no modal component open.
    press ("Close");
    EXPECT_EQ (dialogsOpen(), 0);
}

TEST (Dialogs, TextFieldStandsOutFromTheDialog)
{
    EditorFixture e; // light theme
    e.bar().saveButton.onClick();
    auto* w = openDialog();
    ASSERT_NE (w, nullptr);
    auto* field = w->getTextEditor ("input");
    ASSERT_NE (field, nullptr);
    // The dialog is snapshotted, and the field's centre pixel is compared with a pixel 4 above the
    // field's top edge, on the dialog's background.
    const auto image = w->createComponentSnapshot (w->getLocalBounds());
    const auto centre = field->getBounds().getCentre();
    const auto inside = image.getPixelAt (centre.x, centre.y), around = image.getPixelAt (centre.x, field->getY() - 4);
    // contrast and visibleContrast come from support/Contrast.h. The message names both colours
    // when the check fails.
    EXPECT_GE (contrast (inside, around), visibleContrast) << inside.toDisplayString (false) << " on " << around.toDisplayString (false);
    press ("Cancel");
}
