#pragma once

#include <juce_core/juce_core.h>

// Command line of vantorel-render.
struct RenderOptions
{
    juce::File input, output, plugin;
    juce::String pluginUri; // an installed LV2 plug-in instead of a bundle
    juce::StringPairArray parameters; // ID -> value text, in the order given
    juce::StringArray parameterOrder;
    int blockSize = 512;
    bool benchmark = false;

    // Fills 'options' from argv; on failure returns false and sets 'error' to a message for the user.
    static bool parse (const juce::StringArray& args, RenderOptions& options, juce::String& error);
    static juce::String usage();
};
