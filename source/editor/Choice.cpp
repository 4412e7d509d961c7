/*
 * Pairs a caption with a button that cycles a choice parameter. On each click, step moves the
 * value on by one, wrapping after the last choice, and then update rewrites the button text from
 * the table's button names. texts is filled once from the spec, and its size sets where stepping
 * wraps.
 */
#include "Choice.h"
#include "ControlStyle.h"
#include "CurrentValue.h"
#include "visuals/ControlRole.h"

Choice::Choice (juce::Component& section, juce::AudioProcessorValueTreeState& t, const char* id, const char* captionText,
                const Parameters::Spec& parameter, float captionHeight)
    : tree (t), parameterId (parameter.id), texts (parameter.choices.buttonNames, parameter.choices.count)
{
    caption.setText (captionText, juce::dontSendNotification);
    caption.setFont (plainFont (captionHeight));
    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setComponentID (juce::String (id) + "Label");
    section.addAndMakeVisible (caption);

    // The button never toggles itself; its only visible state is the text that update writes.
    button.setClickingTogglesState (false);
    setRole (button, ControlRole::choice);
    button.setComponentID (juce::String (id) + "Button");
    button.onClick = [this] { step(); };
    section.addAndMakeVisible (button);
}

void Choice::step()
{
    if (auto* parameter = tree.getParameter (parameterId))
    {
        // Example: with three names and a current value of 2, (2 + 1) % 3 gives 0, so the last
        // choice wraps back to the first.
        const int next = (juce::roundToInt (currentValue (tree, parameterId)) + 1) % texts.size();
        // One click is one gesture to the host.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (next)));
        parameter->endChangeGesture();
    }
    update();
}

void Choice::update()
{
    const int i = juce::roundToInt (currentValue (tree, parameterId));
    // An out-of-range value is clamped to the first or last name instead of indexing past the
    // array.
    button.setButtonText (texts[juce::jlimit (0, texts.size() - 1, i)]);
    button.repaint();
}
