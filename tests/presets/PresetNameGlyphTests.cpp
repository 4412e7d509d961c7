#include "support/PresetFixture.h"
#include "visuals/VantorelLookAndFeel.h"

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A user preset saved under the name, as the preset field shows it once saved.
juce::Image presetField (EditorFixture& e, const juce::String& name)
{
    e.bar().savePreset (name);
    pumpMessages();
    auto& box = e.bar().presetBox;
    EXPECT_EQ (box.getText(), name);
    return box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
}

// The name as the preset menu draws its item.
juce::Image menuItem (EditorFixture& e, const juce::String& name)
{
    juce::Image image (juce::Image::ARGB, 200, 24, true);
    juce::Graphics g (image);
    lookAndFeelOf (e.ui()).drawPopupMenuItem (g, image.getBounds(), false, true, false, false, false, name, {}, nullptr, nullptr);
    return image;
}

struct Script
{
    const char* name;
    const char* first; // two different letters (UTF-8)
    const char* second;
};

const Script scripts[] = {
    { "Chinese", "\xe6\xb5\x8b\xe8\xaf\x95", "\xe9\x9f\xb3\xe4\xb9\x90" },    // 测试, 音乐
    { "Japanese", "\xe3\x81\x82\xe3\x81\x84", "\xe3\x82\xab\xe3\x83\x8a" },   // あい, カナ
    { "Korean", "\xed\x95\x9c\xea\xb5\xad", "\xec\x9d\x8c\xec\x95\x85" },     // 한국, 음악
    { "Cyrillic", "\xd0\x96\xd0\xb8", "\xd0\xa9\xd1\x8e" },                    // Жи, Щю
    { "Greek", "\xce\xa9\xce\xb4", "\xce\xa8\xce\xbb" },                       // Ωδ, Ψλ
};

// Two code points that no font has (unassigned): whatever draws them draws the missing-glyph box.
const juce::String missing = juce::String::charToString ((juce::juce_wchar) 0x0378) + juce::String::charToString ((juce::juce_wchar) 0x0379);
} // namespace

// Names in other scripts than Latin draw their letters in the preset field and the preset menu:
// two different names draw differently, and neither as the box of a letter no font has.
TEST (PresetNames, NonLatinNamesDrawTheirLetters)
{
    EditorFixture e;
    using Draw = juce::Image (*) (EditorFixture&, const juce::String&);
    const std::pair<const char*, Draw> places[] = { { "preset field", presetField }, { "preset menu", menuItem } };
    for (const auto& [place, draw] : places)
    {
        const auto box = draw (e, missing);
        for (const auto& script : scripts)
        {
            SCOPED_TRACE (juce::String (place) + ", " + script.name);
            const auto first = draw (e, juce::String::fromUTF8 (script.first));
            const auto second = draw (e, juce::String::fromUTF8 (script.second));
            EXPECT_FALSE (samePixels (first, second)) << "two names drawn alike";
            EXPECT_FALSE (samePixels (first, box)) << "drawn as missing letters";
        }
    }
}
