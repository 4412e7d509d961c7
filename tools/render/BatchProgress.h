#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <map>
#include <vector>

// Progress of a batch on stderr: on a terminal a bar per file being rendered and one for the
// batch, redrawn in place; otherwise a plain line per quarter of each file and per finished file,
// which reads well in a log. Nothing with --quiet.
class BatchProgress
{
public:
    BatchProgress (bool quiet, int files);

    // Prints text without tearing the bars (they are erased and drawn again below it).
    void print (std::FILE* stream, const juce::String& text);
    void show (const std::vector<std::pair<juce::String, double>>& active);
    void fileDone (const juce::String& name, bool ok);
    void clear();

private:
    bool quiet, terminal;
    int total, finished = 0, drawnLines = 0;
    juce::int64 lastDraw = 0;
    std::map<juce::String, int> quartersShown;
    std::vector<std::pair<juce::String, double>> lastActive;
};
