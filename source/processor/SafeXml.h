#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Documents from outside the plug-in (a host's saved state, preset files) are read with expat
// under fixed bounds rather than with the framework's parser, which reads past the end of its
// buffer or loops for ever on some malformed input.
//
// Accepted: well-formed UTF-8 XML 1.0 without a document type (an optional declaration,
// comments, processing instructions, elements, attributes, text, CDATA, the predefined and
// numeric character references), with names made of the characters XML 1.0's fourth edition
// allows (expat's tables: the fifth edition's additions, such as U+0370 or U+20AC, are refused).
// Anything else yields nullptr.
namespace SafeXml
{
// Larger than any state or preset this plug-in writes by orders of magnitude.
constexpr size_t maxDocumentBytes = 4 * 1024 * 1024;
constexpr int maxDepth = 64;
constexpr int maxAttributesPerElement = 256;

// Parses UTF-8 text of the given size (up to a NUL, if any). The tree keeps text exactly as
// written (line ends and white space in attribute values included); text that is only white
// space between elements is dropped, while CDATA sections always become text elements.
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);

// The framework's binary state envelope (magic number, text length, UTF-8 text), read with the
// same rules as juce::AudioProcessor::getXmlFromBinary; nullptr for anything else.
std::unique_ptr<juce::XmlElement> fromStateBlob (const void* data, int sizeInBytes);
} // namespace SafeXml
