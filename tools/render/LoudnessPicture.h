#pragma once

#include "RenderJob.h"

// A picture of what the processing did to one file: the short-term loudness of input and output,
// the true-peak ceiling, and the gain reduction and increase the plug-in's curves asked for, over
// the file's length, in the editor's light theme. Written to a PNG through a temporary file.
namespace LoudnessPicture
{
juce::Image draw (const FileResult& result, double ceilingDbtp, int width = 1200, int height = 520);
bool write (const FileResult& result, double ceilingDbtp, const juce::File& png, juce::String& error);
} // namespace LoudnessPicture
