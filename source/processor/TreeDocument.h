#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Replaces the parameter tree's state from a document of its own type (a saved state or a user
// preset). Returns false, changing nothing, for any other document. Entries whose value is not a
// finite number are left out, so their parameters keep their values; finite values are brought
// into range by the parameters themselves.
bool applyTreeDocument (const juce::XmlElement& document, juce::AudioProcessorValueTreeState& apvts);

