#pragma once

#include "PresetLookup.h"

#include <juce_core/juce_core.h>

#include <optional>

#include <vector>

// What the output files are written as.
enum class SampleFormat { keep, pcm16, pcm24, float32 };

// Command line of vantorel-render.
struct RenderOptions
{
    std::vector<juce::File> inputs;  // files and folders, as given
    juce::File output;               // the output file (one input) or folder
    bool outputIsFolder = false;
    juce::File plugin;
    juce::String pluginUri;          // an installed LV2 plug-in instead of a bundle
    juce::StringPairArray parameters; // ID -> value text, checked against the parameter's range
    juce::StringArray parameterOrder;
    juce::String format;             // "wav", "aiff" or "flac"; empty: from the output's extension
    SampleFormat bits = SampleFormat::keep;
    int blockSize = 512;
    int jobs = 1;
    bool benchmark = false;
    bool quiet = false;
    juce::File key;                  // an external key for the side-chain
    juce::File json;
    juce::File png;                  // a file (one input) or a folder (a batch)
    juce::String presetName;         // --preset, with its values
    PresetLookup::Found preset;
    std::optional<double> targetLufs; // --target-lufs
    double ceiling = -1.0;           // dBTP

    // Fills 'options' from argv. Returns -1 to go on, otherwise the exit code (0 after --help or
    // --version, 2 after a usage error, whose message has been printed).
    static int parse (int argc, char** argv, RenderOptions& options);

    // "TARGET" + "-18" -> "" when valid, otherwise a message naming the range or the choices.
    static juce::String checkParameter (const juce::String& id, const juce::String& value);
};
