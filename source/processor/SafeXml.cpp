#include "SafeXml.h"
#include "StrictXmlReader.h"

#include <cstring>

namespace SafeXml
{
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxDocumentBytes)
        return nullptr;

    // Like a C string, the text ends at the first NUL: writers of the state envelope add one.
    const auto* text = static_cast<const char*> (data);
    if (const auto* nul = static_cast<const char*> (std::memchr (text, 0, size)))
        size = (size_t) (nul - text);
    return StrictXmlReader::parse (text, size);
}

std::unique_ptr<juce::XmlElement> fromStateBlob (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magicXmlNumber)
        return nullptr;

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength <= 0)
        return nullptr;

    return parse (bytes + 8, (size_t) juce::jmin (sizeInBytes - 8, declaredLength));
}
} // namespace SafeXml
