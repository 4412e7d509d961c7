#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Documents from outside the plug-in (a host's saved state, preset files) are checked before the
// framework's XML parser sees them: given text that is not valid UTF-8, or that ends inside a
// construct it looks ahead into, that parser reads past the end of its buffer. Invalid UTF-8 is
// rejected like any other malformed document, and the text is padded for the look-ahead.
namespace SafeXml
{
// Parses UTF-8 text of the given size; nullptr for invalid UTF-8 or malformed XML.
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);

// The framework's binary state envelope (magic number, text length, UTF-8 text), read with the
// same rules as juce::AudioProcessor::getXmlFromBinary; nullptr for anything else.
std::unique_ptr<juce::XmlElement> fromStateBlob (const void* data, int sizeInBytes);
} // namespace SafeXml
