#include "SafeXml.h"

namespace
{
// Strict UTF-8 up to the first NUL or the end: every lead byte followed by exactly the number of
// continuation bytes it announces (the framework's own check lets some broken sequences through).
bool isStrictUtf8 (const unsigned char* s, size_t size)
{
    for (size_t i = 0; i < size && s[i] != 0;)
    {
        const unsigned char c = s[i];
        const int extra = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
        if (extra < 0 || (extra == 1 && c < 0xc2) || i + (size_t) extra >= size + (extra == 0 ? 1 : 0))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((s[i + (size_t) k] & 0xc0) != 0x80)
                return false;
        i += (size_t) extra + 1;
    }
    return true;
}
// The framework's parser can loop for ever on processing instructions or "<!" constructs that
// are not closed where it expects. Documents of this plug-in need neither beyond an XML
// declaration at the start and closed comments, so anything else is refused before parsing.
bool hasOnlySimpleMarkup (const juce::String& text)
{
    bool seenElement = false;
    for (int i = text.indexOfChar ('<'); i >= 0; i = text.indexOfChar (i + 1, '<'))
    {
        const auto next = text[i + 1];
        if (next == '?')
        {
            if (seenElement || text.indexOf (i + 2, "?>") < 0)
                return false;
        }
        else if (next == '!')
        {
            if (text.substring (i, i + 4) != "<!--")
                return false;
            const int end = text.indexOf (i + 4, "-->");
            if (end < 0)
                return false;
            i = end;
        }
        else
            seenElement = true;
    }
    return true;
}
} // namespace

namespace SafeXml
{
std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return nullptr;

    const auto* text = static_cast<const char*> (data);
    if (! isStrictUtf8 (reinterpret_cast<const unsigned char*> (text), size))
        return nullptr;

    // The parser also looks a few characters ahead of a '<' or '!' without checking for the end
    // of the text; trailing spaces (harmless after a document) keep those looks inside the buffer.
    const auto document = juce::String::fromUTF8 (text, (int) size);
    if (! hasOnlySimpleMarkup (document))
        return nullptr;
    return juce::parseXML (document + juce::String::repeatedString (" ", 32));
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
