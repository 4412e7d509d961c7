#pragma once

#include "RenderJob.h"

#include <vector>

// What the tool prints and writes about its renders.
namespace Report
{
// The short, aligned report of one file (to stdout).
juce::String forFile (const FileResult& r, bool withSpeed);

// One line per file: name, integrated loudness in and out, true peak out, status.
juce::String summaryTable (const std::vector<const FileResult*>& results);

// Every figure of every file; the keys are documented in the README and do not change.
bool writeJson (const juce::File& file, const std::vector<const FileResult*>& results, juce::String& error);
} // namespace Report
