#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Documents from outside the plug-in (a host's saved state, preset files) are read with the
// plug-in's own bounded XML reader rather than the framework's parser, which reads past the end
// of its buffer or loops for ever on some malformed input.
namespace SafeXml
{
// Larger than any state or preset this plug-in writes by orders of magnitude.
constexpr size_t maxDocumentBytes = 4 * 1024 * 1024;

// Parses UTF-8 text of the given size (up to a NUL, if any); nullptr for anything that is not a
// well-formed document.
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);

// The framework's binary state envelope (magic number, text length, UTF-8 text), read with the
// same rules as juce::AudioProcessor::getXmlFromBinary; nullptr for anything else.
std::unique_ptr<juce::XmlElement> fromStateBlob (const void* data, int sizeInBytes);
} // namespace SafeXml
