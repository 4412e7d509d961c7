#include "processor/SafeXml.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
std::unique_ptr<juce::XmlElement> read (const std::string& text)
{
    return SafeXml::parse (text.data(), text.size());
}

std::string nested (int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i)
    {
        open += "<e>";
        close += "</e>";
    }
    return open + close;
}
} // namespace

// Well-formed documents give the same tree the framework's parser builds from them.
TEST (XmlReader, WellFormedDocumentsMatchTheFrameworkParser)
{
    const std::string documents[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\" y='2'>\n  <b>t &amp; &lt;u&gt; &#65;&#x42;</b>\n  <!-- note -->\n</a>\n",
        "\xef\xbb\xbf<a q=\"&quot;&apos;&#10;\"/>",
        "<a><![CDATA[<x> & y]]></a>",
        "<a o=\"\xc3\xbc \xe2\x82\xac \xf0\x9f\x8e\x9a\"/>",
        "<a><b/><c k=\"v\">text</c><b></b></a >",
        "<!-- before --><a/><!-- after -->\n",
        "<a v=\"]]>\" w=\"a&amp;b\">x</a>",
    };
    for (const auto& text : documents)
    {
        auto ours = read (text);
        // The framework's parser is handed the text without a byte order mark, which it does not skip.
        const auto body = text.rfind ("\xef\xbb\xbf", 0) == 0 ? text.substr (3) : text;
        auto theirs = juce::parseXML (juce::String::fromUTF8 (body.data(), (int) body.size()));
        ASSERT_NE (ours, nullptr) << text;
        ASSERT_NE (theirs, nullptr) << text;
        EXPECT_TRUE (ours->isEquivalentTo (theirs.get(), false)) << text << "\n" << ours->toString();
    }
}

// XML names may hold letters beyond ASCII (the framework's parser refuses them).
TEST (XmlReader, NamesBeyondAscii)
{
    auto xml = read ("<\xc3\xa4 \xc3\xb6=\"1\"/>");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String::fromUTF8 ("\xc3\xa4"));
    EXPECT_EQ (xml->getIntAttribute (juce::String::fromUTF8 ("\xc3\xb6")), 1);
}

// Names follow XML 1.0's fourth edition (as expat has it): characters only the fifth edition
// added are refused, in tag and attribute names alike.
TEST (XmlReader, NamesOutsideTheFourthEditionAreRefused)
{
    const std::string documents[] = {
        "<\xcd\xb0/>", "<a\xe2\x82\xac/>", "<a \xf0\x90\x80\x80=\"1\"/>", "<a v\xef\xbb\xbf=\"1\"/>",
    };
    for (const auto& text : documents)
        EXPECT_EQ (read (text), nullptr) << text;
}

TEST (XmlReader, MalformedDocumentsAreRefused)
{
    const std::string documents[] = {
        "", "   ", "<", "<a", "<a>", "<a x", "<a x=", "<a x=\"", "<a x=\"1\"", "<a></b>", "<a><b></a></b>",
        "<a x=1/>", "<a x=\"1\" x=\"2\"/>", "<a x=\"<\"/>", "<a b=\"1\"c=\"2\"/>", "<1a/>", "< a/>",
        "<a/><b/>", "<a/>text", "text<a/>", "<!DOCTYPE a><a/>", "<a>&foo;</a>", "<a>&amp</a>",
        "<a>&#0;</a>", "<a>&#x110000;</a>", "<a>&#99999999999999999999;</a>", "<a>&#;</a>", "<a>&#x;</a>",
        "<a><!-- x -- y --></a>", "<a><!-- open</a>", "<a><![CDATA[ open</a>", "<a>]]></a>",
        " <?xml version='1.0'?><a/>", "<a/><?xml version=\"1.0\"?>", "<?XML version='1.0'?><a/>", "<?xml",
        "<a><?pi open</a>", std::string ("<a>\x01</a>"), "<a>\xc0\x80</a>", "<a>\xed\xa0\x80</a>",
        "<a>\xf4\x90\x80\x80</a>", "<a>\xff</a>", "<a/>\xe2\x82", "<a>\xe2\x82</a>", "<a>\xef\xbf\xbe</a>",
    };
    for (const auto& text : documents)
        EXPECT_EQ (read (text), nullptr) << text;
}

TEST (XmlReader, LimitsOnNestingAndAttributes)
{
    EXPECT_NE (read (nested (SafeXml::maxDepth)), nullptr);
    EXPECT_EQ (read (nested (SafeXml::maxDepth + 1)), nullptr);
    EXPECT_EQ (read (nested (100000)), nullptr) << "deep nesting must not exhaust the stack";

    auto attributes = [] (int n)
    {
        std::string text = "<a";
        for (int i = 0; i < n; ++i)
            text += " k" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
        return text + "/>";
    };
    EXPECT_NE (read (attributes (SafeXml::maxAttributesPerElement)), nullptr);
    EXPECT_EQ (read (attributes (SafeXml::maxAttributesPerElement + 1)), nullptr);
}

// The state envelope carries a NUL after its text; whatever follows the first NUL is not read.
TEST (XmlReader, TextEndsAtTheFirstNul)
{
    EXPECT_NE (read (std::string ("<a/>\0<b/>garbage", 16)), nullptr);
    EXPECT_EQ (read (std::string ("<a\0/>", 5)), nullptr);
}

// Every cut of a real state document short of its end is refused, and reading never strays
// outside the bytes given (the sanitizer builds check the bounds).
TEST (XmlReader, EveryTruncationOfAStateIsRefused)
{
    VantorelAudioProcessor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto* text = static_cast<const char*> (block.getData()) + 8;
    const auto length = block.getSize() - 9;

    ASSERT_NE (SafeXml::parse (text, length), nullptr);
    for (size_t cut = 1; cut < length; ++cut)
    {
        const std::string prefix (text, cut);
        // Only a cut inside the white space after the root could still be a whole document.
        if (prefix.find ("</VantorelBandsParams>") == std::string::npos && prefix.back() != '>')
        {
            EXPECT_EQ (read (prefix), nullptr) << cut;
        }
    }
}

namespace
{
// The root's children in order: an element as its tag name, a text element as '#' and its text.
std::vector<std::string> childrenOf (const juce::XmlElement& root)
{
    std::vector<std::string> out;
    for (auto* child : root.getChildIterator())
        out.push_back (child->isTextElement() ? "#" + child->getText().toStdString() : child->getTagName().toStdString());
    return out;
}

std::vector<std::pair<std::string, std::string>> attributesOf (const juce::XmlElement& root)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < root.getNumAttributes(); ++i)
        out.emplace_back (root.getAttributeName (i).toStdString(), root.getAttributeValue (i).toStdString());
    return out;
}
} // namespace

// Text between two pieces of markup is one text element, dropped when it is only white space;
// a CDATA section is always one, even when empty. Line ends are kept as written.
TEST (XmlReader, TextElementsFollowTheMarkup)
{
    const struct { std::string document; std::vector<std::string> children; } cases[] = {
        { "<a>x<!--c-->y</a>", { "#x", "#y" } },
        { "<a>x<?p q?>y</a>", { "#x", "#y" } },
        { "<a> x <b/> </a>", { "# x ", "b" } },
        { "<a>\r\n  <b/>\r\n</a>", { "b" } },
        { "<a>&#32;&#10;</a>", {} },
        { "<a>x<![CDATA[y]]>z</a>", { "#x", "#y", "#z" } },
        { "<a><![CDATA[]]><![CDATA[ ]]></a>", { "#", "# " } },
        { "<a>p\r\nq\rr&#13;s</a>", { "#p\r\nq\rr\rs" } },
        { "<a><![CDATA[c\r\nd\re]]></a>", { "#c\r\nd\re" } },
        { "<a>t &amp; &lt;u&gt;</a>", { "#t & <u>" } },
    };
    for (const auto& c : cases)
    {
        auto xml = read (c.document);
        ASSERT_NE (xml, nullptr) << c.document;
        EXPECT_EQ (childrenOf (*xml), c.children) << c.document;
    }
}

// Attributes keep their order, and their values keep tabs and line ends as written.
TEST (XmlReader, AttributeValuesAsWritten)
{
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    const struct { std::string document; Attributes attributes; } cases[] = {
        { "<a z='1' y='2' x='3'/>", { { "z", "1" }, { "y", "2" }, { "x", "3" } } },
        { "<a x=\"1\r\n2\t3&#10;4&amp;\"/>", { { "x", "1\r\n2\t3\n4&" } } },
        { "<a x='&#13;\n\r&#9;\t'/>", { { "x", "\r\n\r\t\t" } } },
        { "<a x='&lt;&amp;&quot;&apos;&gt;'/>", { { "x", "<&\"'>" } } },
        { "<a\tb='1'\nc='2'\r/>", { { "b", "1" }, { "c", "2" } } },
        { "<a\nb='x=\"y\"' c=\"'\r\" d = '\xc3\xa4\t&#x20AC;'/>", { { "b", "x=\"y\"" }, { "c", "'\r" }, { "d", "\xc3\xa4\t\xe2\x82\xac" } } },
    };
    for (const auto& c : cases)
    {
        auto xml = read (c.document);
        ASSERT_NE (xml, nullptr) << c.document;
        EXPECT_EQ (attributesOf (*xml), c.attributes) << c.document;
    }
}

// The declaration is passed over like any processing instruction at the start: the text is UTF-8
// whatever it declares.
TEST (XmlReader, DeclarationIsNotInterpreted)
{
    const std::string documents[] = {
        "<?xml?><a>\xc3\xa4</a>",
        "<?xml version='9' junk?><a>\xc3\xa4</a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xc3\xa4</a>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>\xc3\xa4</a>",
        "\xef\xbb\xbf<?xml version=\"1.0\"?><a>\xc3\xa4</a>",
        "<?xmlfoo bar?><a>\xc3\xa4</a>",
    };
    for (const auto& text : documents)
    {
        auto xml = read (text);
        ASSERT_NE (xml, nullptr) << text;
        EXPECT_EQ (xml->getAllSubText(), juce::String::fromUTF8 ("\xc3\xa4")) << text;
    }
}

// No document type (so no entities to expand), no second declaration, nothing but UTF-8.
TEST (XmlReader, DocumentTypesAndOtherEncodingsAreRefused)
{
    const std::string documents[] = {
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>",
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY l0 \"ha\"><!ENTITY l1 \"&l0;&l0;&l0;&l0;\">"
        "<!ENTITY l2 \"&l1;&l1;&l1;&l1;\">]><a>&l2;</a>",
        "<?xml version='1.0'?><?xml version='1.0'?><a/>",
        "\xef\xbb\xbf\xef\xbb\xbf<a/>",
        std::string ("\xff\xfe<\0a\0/\0>\0", 10),
        std::string ("\xfe\xff\0<\0a\0/\0>", 10),
        std::string ("<\0a\0/\0>\0", 8),
        "<a>&#X41;</a>",
    };
    for (const auto& text : documents)
        EXPECT_EQ (read (text), nullptr) << text;
}

TEST (XmlReader, DocumentSizeIsBounded)
{
    auto document = [] (size_t size) { return "<a>" + std::string (size - 7, 'x') + "</a>"; };
    EXPECT_NE (read (document (SafeXml::maxDocumentBytes)), nullptr);
    EXPECT_EQ (read (document (SafeXml::maxDocumentBytes + 1)), nullptr);
}
