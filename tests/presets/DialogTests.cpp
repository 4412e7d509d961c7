/*
 * Drives the editor through its fixture and checks its modal dialogs and its status bar. The save
 * prompt's text field is checked for its 30-character cap, for cancelling without writing
 * anything, and for contrast against the dialog. The About box must open from the maker's mark and
 * not from the graph, and clicks anywhere on the bypass button must only toggle bypass. The hover
 * texts and the text colour of the status bar are checked as well. Each test builds its own
 * EditorFixture, finds components by id, and ends its dialogs by pressing their buttons or by
 * destroying the editor.
 */
#include "editor/Dialogs.h"
#include "support/Contrast.h"
#include "support/PresetFixture.h"

TEST (Dialogs, TextEntryAboutBoxAndClosingWithTheEditor)
{
    EditorFixture e;
    auto& ui = e.ui();
    e.bar().saveButton.onClick();
    auto* w = openDialog();
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->getName(), "Save Preset");
    auto* input = w->getTextEditor ("input");
    ASSERT_NE (input, nullptr);
    input->setText ({});
    // Thirty-one characters are typed at once, so the length check shows that the field itself
    // drops the extra one.
    input->insertTextAtCaret (juce::String::repeatedString ("y", 31));
    EXPECT_EQ (input->getText().length(), 30) << "the 31st character is refused";
    EXPECT_TRUE ((bool) input->getProperties()["isAlertEditor"]);
    press ("Cancel");
    // Not even the library folder may be created when the prompt is cancelled.
    EXPECT_FALSE (e.bar().getLibrary().getFolder().exists()) << "cancel saves nothing";

    // The About box from the maker's mark; not from the graph.
    auto& graph = byId (ui, "waveformDisplay");
    // The press goes straight to the graph at (990, 5) in the graph's own coordinates, so the null
    // result below means the graph itself opens nothing.
    graph.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 990.0f, 5.0f }, {}, 1.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, &graph, &graph, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ (openDialog(), nullptr);
    // A press at (950, 15) of the editor, delivered to whatever lies there.
    auto& mark = *ui.getComponentAt (950, 15);
    // getComponentAt returns whatever component lies at that editor point, and getLocalPoint
    // converts the point into that component's own coordinates before the press is delivered.
    mark.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), mark.getLocalPoint (&ui, juce::Point<float> (950.0f, 15.0f)),
                                      {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &mark, &mark, juce::Time(), {}, juce::Time(), 1, false));
    w = openDialog();
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->getName(), "Vantorel");
    // The message is compared exactly, including its two trailing newlines.
    EXPECT_EQ (w->getProperties()["message"].toString(), "Version: 1.1.0\n\n");
    EXPECT_EQ (w->getNumButtons(), 2);
    EXPECT_NE (w->getButton ("Visit Website"), nullptr);
    EXPECT_NE (w->getButton ("Close"), nullptr);

    // The host closes the editor with the dialog still open: nothing dangles.
    e.wrapper.reset();
    pumpMessages (50);
    EXPECT_EQ (openDialog(), nullptr);
}

TEST (StatusBar, PromptAndHoverTexts)
{
    EditorFixture e;
    auto& ui = e.ui();
    auto& statusBar = byId<StatusBar> (ui, "statusBar");
    EXPECT_EQ (statusBar.getText(), "Hover any control for details");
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
    EXPECT_EQ (statusBar.getText(), "Hover any control for details") << "titles carry no text";
    // Hovering the bar itself shows the bar's own description.
    statusBar.mouseEnter (event (statusBar));
    EXPECT_EQ (statusBar.getText(), "Status bar that shows information about controls");
    statusBar.mouseEnter (event (e.bar().deleteButton));
    EXPECT_EQ (statusBar.getText(), "Delete the selected user preset");

    const auto before = statusBar.findColour (juce::Label::textColourId);
    byId<juce::Button> (ui, "themeButton").onClick();
    // Both checks read the palette after the toggle, so together they require the bar's text to be
    // the same accent at alpha 0xd9 in either theme.
    EXPECT_EQ (statusBar.findColour (juce::Label::textColourId), lookAndFeelOf (ui).palette().accent.withAlpha ((juce::uint8) 0xd9));
    EXPECT_EQ (before, lookAndFeelOf (ui).palette().accent.withAlpha ((juce::uint8) 0xd9));
}

TEST (Dialogs, ClicksOnBypassToggleItAndNothingElse)
{
    EditorFixture e;
    auto& window = *e.wrapper;
    // The window is put on the desktop and shown so that clicks go through real hit testing.
    window.addToDesktop (0);
    window.setVisible (true);
    const auto* bypass = e.processor.apvts.getParameter ("BYPASS");
    const auto button = boundsInEditor (e.ui(), byId (e.ui(), "bypassButton")).toFloat();
    auto dialogsOpen = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };

    for (int width : { 1000, 1250 })
    {
        // Each width keeps a 4:3 shape, for example 1000 by 750; 1250 * 3 / 4 truncates to 937.
        window.setSize (width, width * 3 / 4);
        pumpMessages();
        for (float x : { 0.01f, 0.25f, 0.5f, 0.6f, 0.67f, 0.75f, 0.9f, 0.99f }) // across the button, the right third included
            for (float y : { 0.1f, 0.5f, 0.9f })
            {
                const auto at = button.getRelativePoint (x, y);
                // The state is read before each click, so every single click must flip it,
                // whatever the previous clicks left.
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
    const auto image = w->createComponentSnapshot (w->getLocalBounds());
    const auto centre = field->getBounds().getCentre();
    // One pixel comes from the middle of the field and the other from 4 pixels above the field's
    // top edge at the same x, so it lies on the dialog just outside the field.
    const auto inside = image.getPixelAt (centre.x, centre.y), around = image.getPixelAt (centre.x, field->getY() - 4);
    EXPECT_GE (contrast (inside, around), visibleContrast) << inside.toDisplayString (false) << " on " << around.toDisplayString (false);
    press ("Cancel");
}
