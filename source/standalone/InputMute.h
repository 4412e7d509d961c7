#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Whether the standalone app hears its input. The framework mutes it until the user says
// otherwise, so that a laptop's microphone does not feed its own speakers: a guard kept for sound
// cards (ALSA). On JACK the user wires the ports, so there a first start hears what is connected.
// Without a window the command line is the only way to choose; a choice, either way, is saved.
namespace InputMute
{
inline constexpr const char* muteOption = "--mute-input";
inline constexpr const char* unmuteOption = "--unmute-input";

// The command line's choice, if it makes one (the last of the two options wins).
inline std::optional<bool> fromCommandLine (const juce::StringArray& arguments)
{
    std::optional<bool> muted;
    for (const auto& argument : arguments)
    {
        if (argument == muteOption)
            muted = true;
        else if (argument == unmuteOption)
            muted = false;
    }
    return muted;
}

// Until a choice is saved: muted unless the device is JACK's.
inline bool mutedByDefault (const juce::String& deviceType) { return deviceType != "JACK"; }
} // namespace InputMute
