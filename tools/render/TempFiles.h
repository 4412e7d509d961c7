#pragma once

#include <juce_core/juce_core.h>

// The hidden files the tool writes before moving them into place: ".NAME.PID.XXXXXX.part" beside
// the destination. Each is created exclusively with a random suffix, so no other job of the batch
// and no other process can be handed the same one, and the PID in its name tells afterwards
// whether its owner still runs.
namespace TempFiles
{
// Creates a new one for 'destination' and opens it for writing: its descriptor, or -1 with
// 'error' set. 'created' gets its path.
int create (const juce::File& destination, juce::File& created, juce::String& error);

// Writes 'data' to a new one and moves it over 'destination' once complete.
bool replace (const juce::File& destination, const juce::MemoryBlock& data, juce::String& error);

// The owner's PID if 'name' is one of these files (also the older ".NAME.PID.part"), else 0.
int ownerOf (const juce::String& name);

// Removes from 'folder' those whose owner no longer runs (left by a killed render); returns them.
juce::StringArray removeStale (const juce::File& folder);
} // namespace TempFiles
