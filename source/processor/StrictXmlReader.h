#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reads XML that comes from outside the plug-in (a host's saved state, preset files) into the
// framework's element tree. It accepts well-formed UTF-8 XML 1.0 without a document type: an
// optional declaration, comments, processing instructions, elements, attributes, text, CDATA
// and the predefined and numeric character references. Every read is bounded by the given size,
// elements nest at most maxDepth deep, and anything else yields nullptr.
class StrictXmlReader
{
public:
    static constexpr int maxDepth = 64;
    static constexpr int maxAttributesPerElement = 256;

    static std::unique_ptr<juce::XmlElement> parse (const char* text, size_t size);

private:
    StrictXmlReader (const unsigned char* textIn, size_t sizeIn) : text (textIn), size (sizeIn) {}

    std::unique_ptr<juce::XmlElement> document();
    std::unique_ptr<juce::XmlElement> element (int depth);
    bool content (juce::XmlElement& parent, int depth);
    bool skipMisc (bool atStart);

    enum class Skipped { nothing, one, failed };
    Skipped skipCommentOrInstruction (bool declarationAllowed);

    bool readName (juce::String& out);
    bool readCharacterData (unsigned char stop, std::string& value);
    bool readQuoted (juce::String& out);
    bool readText (juce::String& out);
    bool readReference (std::string& out);
    bool scanTo (const char* terminator);
    bool skipComment();
    bool skipProcessingInstruction (bool declarationAllowed);
    bool readCData (juce::String& out);

    juce::juce_wchar peek (size_t& length) const;
    bool at (const char* literal) const;
    bool skipSpace();

    const unsigned char* text;
    size_t size;
    size_t pos = 0;
};
