#pragma once

#include <juce_core/juce_core.h>

// Where the standalone app keeps its settings (audio device, window, last state): under the XDG
// config folder, $XDG_CONFIG_HOME/Vantorel (by default ~/.config/Vantorel), rather than the
// framework's own choice of a dot-file in the home folder.
namespace StandaloneSettings
{
inline juce::File folder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // The XDG rules ignore a relative path.
    const auto base = juce::File::isAbsolutePath (xdg) ? juce::File (xdg)
                                                       : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    return base.getChildFile ("Vantorel");
}
} // namespace StandaloneSettings
