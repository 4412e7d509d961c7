#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Two complete settings, A and B, to compare: the parameters hold the active slot's, this holds
// the other's. Switching swaps them; presets load into the active slot (the parameters). Both
// slots and which is active are saved with the host's state and nowhere else. BYPASS belongs to
// neither: comparing two settings must not bypass one of them.
//
// The editor switches and copies on the message thread; hosts may save or restore the state on
// threads of their own, so the other slot is read and written under a lock (never on the audio
// thread).
class SettingSlots
{
public:
    explicit SettingSlots (juce::AudioProcessorValueTreeState& tree);

    bool bIsActive() const;
    // Swaps the parameters with the other slot, each parameter as one host gesture.
    void switchSlots();
    // The other slot's values (normalised, one per slot parameter), and setting them.
    std::vector<float> other() const;
    void setOther (const std::vector<float>& values);
    // The parameters' values now, as a slot holds them.
    std::vector<float> active() const;

    // The state's attribute naming the active slot and its child holding the other one.
    void writeTo (juce::XmlElement& state) const;
    // Takes the other slot out of a state (so that the parameter tree never sees it), before the
    // parameters are restored from it; null for a state saved before there were slots.
    struct Saved
    {
        std::unique_ptr<juce::XmlElement> other;
        bool bActive = false;
    };
    static Saved takeFrom (juce::XmlElement& state);
    // After the parameters were restored: the other slot as saved, or, from a state saved before
    // there were slots, the same as the active one. A value missing or not a number takes the
    // active slot's, so the slot stays whole.
    void restore (const Saved& saved);

    static constexpr const char* activeAttribute = "activeSlot";
    static constexpr const char* otherTag = "OTHER_SLOT";

private:
    juce::AudioProcessorValueTreeState& tree;
    std::vector<juce::RangedAudioParameter*> parameters; // every parameter but BYPASS
    mutable juce::CriticalSection lock;
    std::vector<float> stored;
    bool bActive = false;
};
