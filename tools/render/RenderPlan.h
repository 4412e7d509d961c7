#pragma once

#include "RenderOptions.h"

#include <vector>

// Every file a run reads and writes, worked out before anything is rendered, so that no file the
// tool writes (audio, JSON, picture) can land on another it reads or writes.
struct RenderPlan
{
    struct Item
    {
        juce::File input, output, picture; // picture: none without --png
        juce::String refused;              // why this file is not rendered, or empty
    };
    std::vector<Item> items;

    // Inputs expanded (a folder gives its audio files, sorted), each with its output and picture.
    // A report path that would overwrite a file of the run, or cannot be written, is a usage
    // error: its message is returned (empty when the plan is good).
    static juce::String make (const RenderOptions& options, RenderPlan& plan);

    // The folders the run writes into.
    juce::Array<juce::File> folders (const RenderOptions& options) const;
};

// The same file by identity (hard links, symlinks) or by name once ".." and symlinks are resolved.
bool sameFile (const juce::File& a, const juce::File& b);
