#include "SafeXml.h"

#include <expat.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
juce::String fromUtf8 (const std::string& s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); }

size_t utf8Length (char lead) noexcept
{
    const auto b = (unsigned char) lead;
    return b < 0x80 ? 1 : (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3 : 4;
}

bool isLineEndOrTab (char c) noexcept { return c == '\t' || c == '\n' || c == '\r'; }

// expat turns each tab and line end in an attribute value into a space. Our documents keep values
// as written, so the value is rebuilt from the start tag's bytes: each reference takes the one
// character expat resolved it to, everything else is copied. A value that does not line up with
// expat's (which a well-formed tag cannot give) yields nothing.
std::optional<std::string> valueAsWritten (std::string_view raw, const std::string& resolved)
{
    std::string out;
    size_t j = 0;
    for (size_t i = 0; i < raw.size();)
    {
        if (raw[i] == '&')
        {
            const auto end = raw.find (';', i);
            if (end == std::string_view::npos || j >= resolved.size())
                return std::nullopt;
            const auto length = utf8Length (resolved[j]);
            out.append (resolved, j, length);
            j += length;
            i = end + 1;
            continue;
        }
        if (j >= resolved.size() || resolved[j] != (isLineEndOrTab (raw[i]) ? ' ' : raw[i]))
            return std::nullopt;
        const size_t length = raw.compare (i, 2, "\r\n") == 0 ? 2 : 1;
        out.append (raw.substr (i, length));
        i += length;
        ++j;
    }
    if (j != resolved.size())
        return std::nullopt;
    return out;
}

// Builds the framework's tree from expat's events. Text between two pieces of markup becomes one
// text element unless it is only white space (layout); a CDATA section always becomes one.
class TreeBuilder
{
public:
    TreeBuilder (const char* textIn, size_t sizeIn) : text (textIn), size (sizeIn) {}

    std::unique_ptr<juce::XmlElement> run()
    {
        std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> owner (XML_ParserCreate ("UTF-8"), XML_ParserFree);
        if (owner == nullptr)
            return nullptr;
        parser = owner.get();
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, onStart, onEnd);
        XML_SetCharacterDataHandler (parser, onCharacters);
        XML_SetCdataSectionHandler (parser, onCDataStart, onCDataEnd);
        XML_SetCommentHandler (parser, onComment);
        XML_SetProcessingInstructionHandler (parser, onInstruction);
        // No document type: that also rules out entity expansion (and with it "billion laughs").
        XML_SetStartDoctypeDeclHandler (parser, onDoctype);
        XML_SetEntityDeclHandler (parser, onEntityDeclaration);

        if (XML_Parse (parser, text, (int) size, XML_TRUE) != XML_STATUS_OK || refused)
            return nullptr;
        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& of (void* self) { return *static_cast<TreeBuilder*> (self); }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    // The bytes of the event expat is reporting, as they stand in the document.
    std::string_view currentEvent() const
    {
        const auto start = XML_GetCurrentByteIndex (parser);
        const auto count = XML_GetCurrentByteCount (parser);
        if (start < 0 || count <= 0 || (size_t) start > size || (size_t) count > size - (size_t) start)
            return {};
        return { text + start, (size_t) count };
    }

    void flushText()
    {
        if (open.empty() || pendingText.empty())
            return;
        const auto value = fromUtf8 (pendingText);
        pendingText.clear();
        if (value.containsNonWhitespaceChars())
            open.back().children.emplace_back (juce::XmlElement::createTextElement (value));
    }

    bool readAttributes (const XML_Char** attributes, juce::XmlElement& element) const
    {
        std::vector<std::pair<const char*, std::string>> read;
        for (auto* a = attributes; *a != nullptr; a += 2)
        {
            if ((int) read.size() >= SafeXml::maxAttributesPerElement)
                return false;
            read.emplace_back (a[0], a[1]);
        }

        const auto tag = currentEvent();
        if (tag.find_first_of ("\t\n\r") != std::string_view::npos)
        {
            // Names hold neither '=' nor quotes, and a value does not hold its own quote.
            size_t pos = 0;
            for (auto& attribute : read)
            {
                const auto equals = tag.find ('=', pos);
                const auto quote = tag.find_first_of ("\"'", equals);
                const auto close = quote == std::string_view::npos ? quote : tag.find (tag[quote], quote + 1);
                if (equals == std::string_view::npos || close == std::string_view::npos)
                    return false;
                const auto raw = tag.substr (quote + 1, close - quote - 1);
                if (raw.find_first_of ("\t\n\r") != std::string_view::npos)
                {
                    auto value = valueAsWritten (raw, attribute.second);
                    if (! value)
                        return false;
                    attribute.second = std::move (*value);
                }
                pos = close + 1;
            }
        }

        for (const auto& [name, value] : read)
            element.setAttribute (juce::Identifier (juce::String::fromUTF8 (name)), fromUtf8 (value));
        return true;
    }

    static void XMLCALL onStart (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = of (self);
        if (b.refused)
            return;
        b.flushText();
        if ((int) b.open.size() >= SafeXml::maxDepth)
            return b.refuse();
        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        if (! b.readAttributes (attributes, *element))
            return b.refuse();
        b.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL onEnd (void* self, const XML_Char*)
    {
        auto& b = of (self);
        if (b.refused || b.open.empty())
            return;
        b.flushText();
        auto closed = std::move (b.open.back());
        b.open.pop_back();
        // The element's child list is singly linked: prepending in reverse keeps building linear.
        for (auto it = closed.children.rbegin(); it != closed.children.rend(); ++it)
            closed.element->prependChildElement (it->release());
        if (b.open.empty())
            b.root = std::move (closed.element);
        else
            b.open.back().children.push_back (std::move (closed.element));
    }

    static void XMLCALL onCharacters (void* self, const XML_Char* s, int length)
    {
        auto& b = of (self);
        if (b.refused || b.open.empty())
            return;
        // expat reports each line end as one '\n'; text keeps the line ends it was written with.
        if (length == 1 && s[0] == '\n')
        {
            const auto raw = b.currentEvent();
            if (! raw.empty() && raw[0] == '\r')
            {
                b.pendingText.append (raw);
                return;
            }
        }
        b.pendingText.append (s, (size_t) length);
    }

    static void XMLCALL onCDataStart (void* self)
    {
        of (self).flushText();
    }

    static void XMLCALL onCDataEnd (void* self)
    {
        auto& b = of (self);
        if (b.refused || b.open.empty())
            return;
        b.open.back().children.emplace_back (juce::XmlElement::createTextElement (fromUtf8 (b.pendingText)));
        b.pendingText.clear();
    }

    static void XMLCALL onComment (void* self, const XML_Char*) { of (self).flushText(); }
    static void XMLCALL onInstruction (void* self, const XML_Char*, const XML_Char*) { of (self).flushText(); }

    static void XMLCALL onDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (self).refuse();
    }

    static void XMLCALL onEntityDeclaration (void* self, const XML_Char*, int, const XML_Char*, int,
                                             const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (self).refuse();
    }

    const char* text;
    size_t size;
    XML_Parser parser = nullptr;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string pendingText;
    bool refused = false;
};
} // namespace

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
    if (size == 0)
        return nullptr;

    // Only UTF-8 is read: expat would switch to UTF-16 on its byte order mark.
    const auto first = (unsigned char) text[0];
    if (first == 0xfe || first == 0xff)
        return nullptr;

    // The declaration is taken as a plain processing instruction, so the text is read as UTF-8
    // whatever encoding it names and a declaration is not held to its own grammar: expat is
    // shown it under another target name.
    const size_t start = size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0 ? 3 : 0;
    if (size - start >= 5 && std::memcmp (text + start, "<?xml", 5) == 0)
    {
        std::string renamed (text, size);
        renamed[start + 2] = '_';
        return TreeBuilder (renamed.data(), renamed.size()).run();
    }
    return TreeBuilder (text, size).run();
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
