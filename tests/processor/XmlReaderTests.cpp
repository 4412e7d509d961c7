#include "processor/SafeXml.h"
#include "processor/StrictXmlReader.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_NE (read (nested (StrictXmlReader::maxDepth)), nullptr);
    EXPECT_EQ (read (nested (StrictXmlReader::maxDepth + 1)), nullptr);
    EXPECT_EQ (read (nested (100000)), nullptr) << "deep nesting must not exhaust the stack";

    auto attributes = [] (int n)
    {
        std::string text = "<a";
        for (int i = 0; i < n; ++i)
            text += " k" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
        return text + "/>";
    };
    EXPECT_NE (read (attributes (StrictXmlReader::maxAttributesPerElement)), nullptr);
    EXPECT_EQ (read (attributes (StrictXmlReader::maxAttributesPerElement + 1)), nullptr);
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
