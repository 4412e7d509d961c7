// The preset library on a processor alone: no editor, no dialog, and a preset folder of its own.
#include "presets/PresetLibrary.h"
#include "presets/UserPresets.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Gives each test its own processor and a library whose folder is a fresh, not yet created
// temporary directory, removed again in the destructor. listsMade counts how often the library
// reports that its list changed.
struct LibraryFixture
{
    // getNonexistentChildFile picks a name that is not in use, so no two fixtures share a folder.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vantorel-presets-", "");
    VantorelAudioProcessor processor;
    // The library works on the processor's parameter state and on its currentPresetName.
    PresetLibrary library { processor.apvts, processor.currentPresetName, folder };
    int listsMade = 0;

    LibraryFixture() { library.onListChanged = [this] { ++listsMade; }; }
    ~LibraryFixture() { folder.deleteRecursively(); }

    // A user preset file holding the current settings with TARGET at 'target'.
    void writePreset (const juce::String& name, float target)
    {
        setReal (processor, "TARGET", target);
        // ASSERT inside a void helper ends only the helper, not the calling test.
        ASSERT_TRUE (UserPresets::save (processor.apvts, folder.getChildFile (name + ".xml")));
    }

    // Returns the position of the first entry with the name, or -1 when there is none. A factory
    // name is therefore found before a user preset of the same name.
    int indexOf (const juce::String& name) const
    {
        const auto& entries = library.getEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return (int) i;
        return -1;
    }
};
} // namespace

TEST (PresetLibrary, SteppingWrapsAroundFactoryAndUserPresets)
{
    LibraryFixture f;
    f.writePreset ("A", -21.0f);
    f.writePreset ("B", -9.0f);
    f.library.refresh();
    // Two user presets after the eight factory entries make ten: A at 8 and B at 9.
    ASSERT_EQ (f.library.getEntries().size(), 10u);

    struct Case { int from; int direction; const char* lands; float target; };
    // Each case gives the index chosen first (-1 for none), the direction and the landing entry
    // with its TARGET. From nothing, > goes to 0 and < to 8, the second-to-last. From 7, > enters
    // A. From 9, > wraps to 0, and from 0, < wraps to 9.
    const Case cases[] = {
        { -1, 1, "Default Settings", -12.0f },
        { -1, -1, "A", -21.0f }, // from nothing, back to the second-to-last
        { 7, 1, "A", -21.0f },   // from the last factory preset into the user's
        { 9, 1, "Default Settings", -12.0f },
        { 0, -1, "B", -9.0f },
    };
    for (const auto& c : cases)
    {
        const auto where = juce::String (c.from) + (c.direction > 0 ? " >" : " <");
        // Clearing the name and refreshing resets the selection to -1 before each case.
        f.processor.currentPresetName = {};
        f.library.refresh();
        if (c.from >= 0)
        {
            ASSERT_TRUE (f.library.select (c.from).wasOk()) << where;
        }
        // TARGET is set to a value no preset holds, so the check after the step shows that the
        // landing preset was applied.
        setReal (f.processor, "TARGET", -3.0f);

        EXPECT_TRUE (f.library.step (c.direction).wasOk()) << where;
        EXPECT_EQ (f.library.getCurrentIndex(), f.indexOf (c.lands)) << where;
        // After a successful step, the step origin follows the selection.
        EXPECT_EQ (f.library.getStepOrigin(), f.indexOf (c.lands)) << where;
        EXPECT_EQ (f.processor.currentPresetName, c.lands) << where;
        EXPECT_FLOAT_EQ (real (f.processor, "TARGET"), c.target) << where;
    }
}

TEST (PresetLibrary, AnUnreadablePresetLeavesTheSelectionAndStepsGoPastIt)
{
    LibraryFixture f;
    const std::pair<const char*, float> presets[] = { { "A", -21.0f }, { "B", -15.0f }, { "C", -9.0f } };
    for (auto [name, target] : presets)
        f.writePreset (name, target);
    // B's file is cut short after saving, so B is listed but cannot be loaded.
    f.folder.getChildFile ("B.xml").replaceWithText ("<VantorelBandsParams><PARAM id=");
    f.library.refresh();
    const int a = f.indexOf ("A"), b = f.indexOf ("B"), c = f.indexOf ("C");

    // Each action, then what is selected, where steps go from and what is loaded.
    struct Case { const char* action; std::function<juce::Result()> act; bool fails; int selected, origin; const char* loaded; float target; };
    // The cases run in order, each from the state the previous one left. A failed step or choice
    // keeps A or C selected and loaded but moves the step origin to B. The next step in the same
    // direction therefore goes from B onward, past it.
    const Case cases[] = {
        { "A chosen", [&] { return f.library.select (a); }, false, a, a, "A", -21.0f },
        { "> to B", [&] { return f.library.step (1); }, true, a, b, "A", -21.0f },
        { "> past B", [&] { return f.library.step (1); }, false, c, c, "C", -9.0f },
        { "B chosen", [&] { return f.library.select (b); }, true, c, b, "C", -9.0f },
        { "< past B", [&] { return f.library.step (-1); }, false, a, a, "A", -21.0f },
    };
    for (const auto& step : cases)
    {
        const auto result = step.act();
        EXPECT_EQ (result.failed(), step.fails) << step.action;
        EXPECT_EQ (result.getErrorMessage(), step.fails ? "Could not load preset!" : "") << step.action;
        EXPECT_EQ (f.library.getCurrentIndex(), step.selected) << step.action;
        EXPECT_EQ (f.library.getStepOrigin(), step.origin) << step.action;
        EXPECT_EQ (f.processor.currentPresetName, step.loaded) << step.action;
        EXPECT_FLOAT_EQ (real (f.processor, "TARGET"), step.target) << step.action;
    }

    // From nothing loaded, nothing becomes selected.
    f.processor.currentPresetName = {};
    f.library.refresh();
    // With nothing loaded, a failed choice leaves the selection at -1 but still moves the step
    // origin to B.
    EXPECT_TRUE (f.library.select (b).failed());
    EXPECT_EQ (f.library.getCurrentIndex(), -1);
    EXPECT_EQ (f.library.getStepOrigin(), b);

    // A file deleted since the list was made leaves the list; the loaded preset stays selected.
    ASSERT_TRUE (f.library.select (a).wasOk());
    // listsMade is recorded before the deletion, to show that the failed load rebuilds the list
    // exactly once.
    const int listsBefore = f.listsMade;
    ASSERT_TRUE (f.folder.getChildFile ("C.xml").deleteFile());
    // C.xml is gone, so loading it fails and C leaves the list. Indexes are looked up again
    // because entries may have shifted.
    EXPECT_TRUE (f.library.select (c).failed());
    EXPECT_EQ (f.listsMade, listsBefore + 1);
    EXPECT_EQ (f.indexOf ("C"), -1);
    EXPECT_EQ (f.library.getCurrentIndex(), f.indexOf ("A"));
    EXPECT_EQ (f.library.getStepOrigin(), f.indexOf ("A"));
}

TEST (PresetLibrary, SavingAndDeletingInItsFolder)
{
    LibraryFixture f;
    f.library.refresh();
    // refresh lists the folder without creating it.
    ASSERT_FALSE (f.folder.exists());

    struct Case { const char* typed; const char* error; const char* fileName; };
    // saveTargetFor checks a typed name without writing anything. A usable name gives the
    // sanitised file in the folder. A blank name gives the empty-name error, and "." and ".." are
    // refused with the save error.
    const Case names[] = {
        { "  Bass / Drums: live  ", "", "Bass _ Drums_ live.xml" },
        { "   ", "Preset name cannot be empty!", nullptr },
        { "..", "Could not save preset!", nullptr },
        { ".", "Could not save preset!", nullptr },
    };
    for (const auto& c : names)
    {
        const auto target = f.library.saveTargetFor (c.typed);
        EXPECT_EQ (target.status.getErrorMessage(), c.error) << c.typed;
        if (c.fileName != nullptr)
        {
            EXPECT_EQ (target.file, f.folder.getChildFile (c.fileName)) << c.typed;
        }
    }

    // Saving creates the folder, writes the settings, lists the file and loads it from there.
    setReal (f.processor, "TARGET", -21.0f);
    setReal (f.processor, "OVERSAMPLING", 2.0f);
    const auto target = f.library.saveTargetFor ("  Bass / Drums: live  ");
    // save creates the folder, writes the file, lists it and selects it. A single file in the
    // folder shows that no temporary file stayed behind.
    EXPECT_TRUE (f.library.save (target.file).wasOk());
    ASSERT_TRUE (target.file.existsAsFile());
    EXPECT_EQ (f.folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
    const int saved = f.indexOf ("Bass _ Drums_ live");
    // It is the first user entry, after the eight factory presets.
    EXPECT_EQ (saved, 8);
    EXPECT_EQ (f.library.getCurrentIndex(), saved);
    EXPECT_EQ (f.processor.currentPresetName, "Bass _ Drums_ live");

    ASSERT_TRUE (f.library.select (1).wasOk()); // Maximizer
    // deleteTarget and remove both refuse a factory entry with the same message.
    EXPECT_EQ (f.library.deleteTarget().status.getErrorMessage(), "Cannot delete factory preset!");
    EXPECT_EQ (f.library.remove (f.library.getEntries()[1]).getErrorMessage(), "Cannot delete factory preset!");
    EXPECT_EQ (f.processor.currentPresetName, "Maximizer") << "a refused deletion changes nothing";
    ASSERT_TRUE (f.library.select (saved).wasOk());
    EXPECT_FLOAT_EQ (real (f.processor, "TARGET"), -21.0f);
    setReal (f.processor, "OVERSAMPLING", 0.0f);
    ASSERT_TRUE (f.library.select (saved).wasOk());
    // OVERSAMPLING, changed after saving, comes back to the saved 2 when the preset is selected
    // again. A factory preset would leave it alone.
    EXPECT_FLOAT_EQ (real (f.processor, "OVERSAMPLING"), 2.0f) << "a user preset restores oversampling";

    // Deleting the selected user preset: nothing is loaded by name afterwards.
    const auto deletion = f.library.deleteTarget();
    // deleteTarget returns a status together with the entry to delete, and remove then deletes
    // that entry's file.
    ASSERT_TRUE (deletion.status.wasOk());
    EXPECT_EQ (deletion.entry.file, target.file);
    EXPECT_TRUE (f.library.remove (deletion.entry).wasOk());
    EXPECT_FALSE (target.file.exists());
    EXPECT_EQ (f.library.getEntries().size(), 8u);
    EXPECT_EQ (f.library.getCurrentIndex(), -1);
    EXPECT_EQ (f.processor.currentPresetName, "");
    // With nothing selected after the deletion, deleteTarget reports that no preset is selected.
    EXPECT_EQ (f.library.deleteTarget().status.getErrorMessage(), "No preset selected!");
}

TEST (PresetLibrary, ValuesOfAnEntryWithoutApplyingIt)
{
    LibraryFixture f;
    f.folder.createDirectory();
    // The file holds a finite TARGET, non-finite MIX, RANGE and MAKEUP values, and an INPUT far
    // outside any range. It is followed by a file that does not parse.
    f.folder.getChildFile ("Odd.xml").replaceWithText (R"(<VantorelBandsParams><PARAM id="TARGET" value="-22.5"/>)"
                                                       R"(<PARAM id="MIX" value="nan"/><PARAM id="RANGE" value="-inf"/>)"
                                                       R"(<PARAM id="MAKEUP" value="inf"/><PARAM id="INPUT" value="1e9"/></VantorelBandsParams>)");
    f.folder.getChildFile ("Broken.xml").replaceWithText ("<VantorelBandsParams><PARAM id=");
    f.library.refresh();
    const auto& entries = f.library.getEntries();
    const VantorelAudioProcessor fresh;

    // For a factory entry, valuesOf returns that preset's own parameter list.
    EXPECT_TRUE (PresetLibrary::valuesOf (entries[1]).isEquivalentTo (entries[1].parameters)) << "a factory preset's own list";
    const auto odd = PresetLibrary::valuesOf (entries[(size_t) f.indexOf ("Odd")]);
    // Only TARGET and INPUT remain, in file order. The nan value and both infinities are dropped.
    ASSERT_EQ (odd.getNumProperties(), 2) << "finite numbers only";
    EXPECT_EQ (odd.getPropertyName (0).toString(), "TARGET");
    EXPECT_DOUBLE_EQ ((double) odd["TARGET"], -22.5);
    EXPECT_EQ (odd.getPropertyName (1).toString(), "INPUT");
    EXPECT_DOUBLE_EQ ((double) odd["INPUT"], 1e9) << "as the file holds it, not brought into range";
    // A file that does not parse gives an invalid result rather than an empty one.
    EXPECT_FALSE (PresetLibrary::valuesOf (entries[(size_t) f.indexOf ("Broken")]).isValid());
    // Reading values changed no parameter: each one still equals a fresh processor's value.
    for (auto* id : Parameters::ids)
        EXPECT_EQ (real (f.processor, id), real (fresh, id)) << id << ": nothing applied";
}
