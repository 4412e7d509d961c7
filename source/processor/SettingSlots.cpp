/*
 * Keeps the A/B comparison: the live parameters (all but BYPASS) are the active slot, and a vector
 * of normalised values guarded by the lock is the other. Switching swaps the two by pushing the
 * stored values into the parameters. The host's state carries the other slot: takeFrom runs before
 * the parameter tree is restored and restore after it, because restore falls back on the freshly
 * restored live values.
 */
#include "SettingSlots.h"
#include "parameters/ParameterTable.h"

#include <cmath>

SettingSlots::SettingSlots (juce::AudioProcessorValueTreeState& t) : tree (t)
{
    for (const auto& spec : Parameters::table)
        if (juce::String (spec.id) != ParamIDs::bypass)
            if (auto* p = tree.getParameter (spec.id))
                parameters.push_back (p);
    // The other slot starts equal to the parameters, so an early switch changes nothing.
    stored = active();
}

bool SettingSlots::bIsActive() const
{
    const juce::ScopedLock sl (lock);
    return bActive;
}

std::vector<float> SettingSlots::active() const
{
    std::vector<float> values;
    values.reserve (parameters.size());
    for (auto* p : parameters)
        values.push_back (p->getValue());
    return values;
}

std::vector<float> SettingSlots::other() const
{
    const juce::ScopedLock sl (lock);
    return stored;
}

void SettingSlots::setOther (const std::vector<float>& values)
{
    // Rejecting other lengths keeps stored aligned with parameters index for index.
    if (values.size() != parameters.size())
        return;
    const juce::ScopedLock sl (lock);
    stored = values;
}

void SettingSlots::switchSlots()
{
    std::vector<float> incoming;
    {
        const juce::ScopedLock sl (lock);
        incoming = stored;
        stored = active();
        bActive = ! bActive;
    }
    // The engine glides every gain and crossfades every mode change, so this is as smooth as
    // moving the controls.
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        // Unchanged parameters are skipped, so the host records no gesture for them.
        if (juce::exactlyEqual (p->getValue(), incoming[i]))
            continue;
        p->beginChangeGesture();
        p->setValueNotifyingHost (incoming[i]);
        p->endChangeGesture();
    }
}

void SettingSlots::writeTo (juce::XmlElement& state) const
{
    const juce::ScopedLock sl (lock);
    state.setAttribute (activeAttribute, bActive ? "B" : "A");
    auto* slot = state.createNewChildElement (otherTag);
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* param = slot->createNewChildElement ("PARAM");
        param->setAttribute ("id", parameters[i]->getParameterID());
        // Written in the parameter's own units, not normalised; restore converts back with
        // convertTo0to1.
        param->setAttribute ("value", static_cast<double> (parameters[i]->convertFrom0to1 (stored[i])));
    }
}

SettingSlots::Saved SettingSlots::takeFrom (juce::XmlElement& state)
{
    Saved saved;
    if (auto* slot = state.getChildByName (otherTag))
    {
        saved.bActive = state.getStringAttribute (activeAttribute) == "B";
        // With false the child is detached, not deleted; saved.other now owns it.
        state.removeChildElement (slot, false);
        saved.other.reset (slot);
    }
    // Removed even without a slot, so the parameter tree never gets it.
    state.removeAttribute (activeAttribute);
    return saved;
}

void SettingSlots::restore (const Saved& saved)
{
    auto values = active();
    if (saved.other != nullptr)
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto* param = saved.other->getChildByAttribute ("id", parameters[i]->getParameterID());
            const double value = param != nullptr ? param->getDoubleAttribute ("value", std::nan ("")) : std::nan ("");
            if (std::isfinite (value))
                values[i] = parameters[i]->convertTo0to1 (static_cast<float> (value));
        }
    const juce::ScopedLock sl (lock);
    stored = values;
    // Without a saved slot, A is active.
    bActive = saved.other != nullptr && saved.bActive;
}
