#include "StrictXmlReader.h"

#include <cstring>
#include <vector>

namespace
{
using juce::juce_wchar;

// The name characters of XML 1.0, which are also the ones the framework's elements accept.
bool isNameStart (juce_wchar c) noexcept
{
    return c == ':' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || (c >= 0xc0 && c <= 0xd6) || (c >= 0xd8 && c <= 0xf6) || (c >= 0xf8 && c <= 0x2ff)
        || (c >= 0x370 && c <= 0x37d) || (c >= 0x37f && c <= 0x1fff) || (c >= 0x200c && c <= 0x200d)
        || (c >= 0x2070 && c <= 0x218f) || (c >= 0x2c00 && c <= 0x2fef) || (c >= 0x3001 && c <= 0xd7ff)
        || (c >= 0xf900 && c <= 0xfdcf) || (c >= 0xfdf0 && c <= 0xfffd) || (c >= 0x10000 && c <= 0xeffff);
}

bool isNameBody (juce_wchar c) noexcept
{
    return isNameStart (c) || c == '-' || c == '.' || c == 0xb7 || (c >= '0' && c <= '9')
        || (c >= 0x300 && c <= 0x36f) || (c >= 0x203f && c <= 0x2040);
}

bool isXmlChar (juce_wchar c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

bool isSpace (juce_wchar c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void appendUtf8 (std::string& out, juce_wchar c)
{
    char bytes[8] {};
    const auto length = juce::CharPointer_UTF8::getBytesRequiredFor (c);
    juce::CharPointer_UTF8 (bytes).write (c);
    out.append (bytes, length);
}

juce::String fromUtf8 (const std::string& s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); }
} // namespace

std::unique_ptr<juce::XmlElement> StrictXmlReader::parse (const char* textIn, size_t sizeIn)
{
    if (textIn == nullptr || sizeIn == 0 || sizeIn > (size_t) std::numeric_limits<int>::max())
        return nullptr;
    StrictXmlReader reader (reinterpret_cast<const unsigned char*> (textIn), sizeIn);
    return reader.document();
}

// Decodes the character at the read position without moving; -1 at the end, for malformed or
// overlong UTF-8, surrogates, and characters XML does not allow in a document.
juce::juce_wchar StrictXmlReader::peek (size_t& length) const
{
    if (pos >= size)
        return -1;
    const unsigned lead = text[pos];
    if (lead < 0x80)
    {
        length = 1;
        return isXmlChar ((juce_wchar) lead) ? (juce_wchar) lead : -1;
    }
    const size_t extra = (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : 0;
    if (extra == 0 || size - pos <= extra)
        return -1;
    juce_wchar c = (juce_wchar) (lead & (0x3fu >> extra));
    for (size_t k = 1; k <= extra; ++k)
    {
        const unsigned b = text[pos + k];
        if ((b & 0xc0) != 0x80)
            return -1;
        c = (c << 6) | (juce_wchar) (b & 0x3f);
    }
    const juce_wchar smallest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (c < smallest || ! isXmlChar (c))
        return -1;
    length = extra + 1;
    return c;
}

bool StrictXmlReader::at (const char* literal) const
{
    const auto n = std::strlen (literal);
    return size - pos >= n && std::memcmp (text + pos, literal, n) == 0;
}

bool StrictXmlReader::skipSpace()
{
    const auto start = pos;
    while (pos < size && isSpace (text[pos]))
        ++pos;
    return pos != start;
}

std::unique_ptr<juce::XmlElement> StrictXmlReader::document()
{
    if (at ("\xef\xbb\xbf"))
        pos += 3;
    if (! skipMisc (true) || ! at ("<"))
        return nullptr;
    auto root = element (1);
    if (root == nullptr || ! skipMisc (false) || pos != size)
        return nullptr;
    return root;
}

// Space, comments and processing instructions around the root element. The declaration is a
// processing instruction named "xml" and may only open the document.
bool StrictXmlReader::skipMisc (bool atStart)
{
    for (bool first = atStart;; first = false)
    {
        if (skipSpace())
            first = false;
        switch (skipCommentOrInstruction (first))
        {
            case Skipped::nothing: return true;
            case Skipped::failed:  return false;
            case Skipped::one:     break;
        }
    }
}

StrictXmlReader::Skipped StrictXmlReader::skipCommentOrInstruction (bool declarationAllowed)
{
    if (at ("<!--"))
        return skipComment() ? Skipped::one : Skipped::failed;
    if (at ("<?"))
        return skipProcessingInstruction (declarationAllowed) ? Skipped::one : Skipped::failed;
    return Skipped::nothing;
}

bool StrictXmlReader::readName (juce::String& out)
{
    const auto start = pos;
    size_t length = 0;
    if (! isNameStart (peek (length)))
        return false;
    pos += length;
    while (isNameBody (peek (length)))
        pos += length;
    out = juce::String::fromUTF8 (reinterpret_cast<const char*> (text + start), (int) (pos - start));
    return true;
}

// After '&': one of the five predefined entities or a numeric character reference.
bool StrictXmlReader::readReference (std::string& out)
{
    static constexpr struct { const char* name; char value; } entities[] = {
        { "lt;", '<' }, { "gt;", '>' }, { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }
    };
    for (const auto& entity : entities)
        if (at (entity.name))
        {
            pos += std::strlen (entity.name);
            out.push_back (entity.value);
            return true;
        }

    if (! at ("#"))
        return false;
    ++pos;
    const bool hex = at ("x");
    if (hex)
        ++pos;
    juce_wchar c = 0;
    int digits = 0;
    for (; pos < size && text[pos] != ';'; ++pos, ++digits)
    {
        const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (text[pos])
                              : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
        if (digit < 0 || c > 0x10ffff)
            return false;
        c = c * (hex ? 16 : 10) + digit;
    }
    if (pos >= size || digits == 0 || ! isXmlChar (c))
        return false;
    ++pos;
    appendUtf8 (out, c);
    return true;
}

// Character data with its references resolved, up to the stop character (an attribute's quote,
// or the '<' after text) or the end. Attribute values may not hold '<', text may not hold "]]>".
bool StrictXmlReader::readCharacterData (unsigned char stop, std::string& value)
{
    while (pos < size && text[pos] != stop)
    {
        size_t length = 0;
        const auto c = peek (length);
        if (c < 0 || c == '<' || (stop == '<' && at ("]]>")))
            return false;
        if (c == '&')
        {
            ++pos;
            if (! readReference (value))
                return false;
            continue;
        }
        value.append (reinterpret_cast<const char*> (text + pos), length);
        pos += length;
    }
    return true;
}

bool StrictXmlReader::readQuoted (juce::String& out)
{
    if (pos >= size || (text[pos] != '"' && text[pos] != '\''))
        return false;
    const auto quote = text[pos++];
    std::string value;
    if (! readCharacterData (quote, value) || pos >= size)
        return false;
    ++pos;
    out = fromUtf8 (value);
    return true;
}

// Text up to the next '<' (or the end, which the caller then rejects).
bool StrictXmlReader::readText (juce::String& out)
{
    std::string value;
    if (! readCharacterData ('<', value))
        return false;
    out = fromUtf8 (value);
    return true;
}

// Moves over valid characters up to the first occurrence of the terminator, leaving the read
// position on it; false if the text ends first or holds a character XML does not allow.
bool StrictXmlReader::scanTo (const char* terminator)
{
    while (pos < size && ! at (terminator))
    {
        size_t length = 0;
        if (peek (length) < 0)
            return false;
        pos += length;
    }
    return pos < size;
}

// A comment may not hold "--" anywhere but at its end.
bool StrictXmlReader::skipComment()
{
    pos += 4;
    if (! scanTo ("--") || ! at ("-->"))
        return false;
    pos += 3;
    return true;
}

bool StrictXmlReader::skipProcessingInstruction (bool declarationAllowed)
{
    pos += 2;
    juce::String target;
    if (! readName (target) || (target.equalsIgnoreCase ("xml") && ! (declarationAllowed && target == "xml")))
        return false;
    if (! at ("?>") && ! skipSpace())
        return false;
    if (! scanTo ("?>"))
        return false;
    pos += 2;
    return true;
}

bool StrictXmlReader::readCData (juce::String& out)
{
    pos += 9;
    const auto start = pos;
    if (! scanTo ("]]>"))
        return false;
    out = juce::String::fromUTF8 (reinterpret_cast<const char*> (text + start), (int) (pos - start));
    pos += 3;
    return true;
}

std::unique_ptr<juce::XmlElement> StrictXmlReader::element (int depth)
{
    ++pos;
    juce::String tag;
    if (depth > maxDepth || ! readName (tag))
        return nullptr;
    auto result = std::make_unique<juce::XmlElement> (tag);

    for (int attributes = 0;; ++attributes)
    {
        const bool spaced = skipSpace();
        if (at ("/>"))
        {
            pos += 2;
            return result;
        }
        if (at (">"))
        {
            ++pos;
            break;
        }
        juce::String name, value;
        if (! spaced || attributes >= maxAttributesPerElement || ! readName (name))
            return nullptr;
        skipSpace();
        if (! at ("="))
            return nullptr;
        ++pos;
        skipSpace();
        if (! readQuoted (value) || result->hasAttribute (name))
            return nullptr;
        result->setAttribute (juce::Identifier (name), value);
    }

    if (! content (*result, depth))
        return nullptr;

    juce::String closing;
    if (! readName (closing) || closing != tag)
        return nullptr;
    skipSpace();
    if (! at (">"))
        return nullptr;
    ++pos;
    return result;
}

// Children and text of an element, up to and including the "</" of its end tag. Text that is
// only white space is layout and is dropped, as the framework's own parser does.
bool StrictXmlReader::content (juce::XmlElement& parent, int depth)
{
    std::vector<std::unique_ptr<juce::XmlElement>> children;
    for (;;)
    {
        if (pos >= size)
            return false;

        juce::String textPart;
        bool isText = false;
        if (at ("</"))
        {
            pos += 2;
            break;
        }
        if (const auto skipped = skipCommentOrInstruction (false); skipped != Skipped::nothing)
        {
            if (skipped == Skipped::failed)
                return false;
        }
        else if (at ("<![CDATA["))
        {
            if (! readCData (textPart))
                return false;
            isText = true;
        }
        else if (at ("<"))
        {
            auto child = element (depth + 1);
            if (child == nullptr)
                return false;
            children.push_back (std::move (child));
        }
        else
        {
            if (! readText (textPart))
                return false;
            isText = textPart.containsNonWhitespaceChars();
        }

        if (isText)
            children.emplace_back (juce::XmlElement::createTextElement (textPart));
    }

    // The element's child list is singly linked: prepending in reverse keeps building linear.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        parent.prependChildElement (it->release());
    return true;
}
