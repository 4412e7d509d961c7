#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The editor in both themes at the design size, against the pictures in tests/data/editor: any
// change to how it looks shows up here. A deliberate one means looking at the new pictures (kept
// under the build tree when they differ) and writing the references again: set
// VANTOREL_WRITE_EDITOR_PICTURES and run this test. Sanitizer builds compile the drawing code with
// other optimisations, which may round differently.

namespace
{
const juce::File referenceFolder { VANTOREL_TEST_DATA "/editor" };

// Every knob away from its default, the bars, choices and switches moved too: each control drawn
// in a state of its own (no audio, whose last bits may differ between machines).
void setControls (VantorelAudioProcessor& p)
{
    const std::pair<const char*, float> values[] = {
        { ParamIDs::input, 0.77f },        { ParamIDs::makeup, 0.5f },        { ParamIDs::target, 0.33f },   { ParamIDs::range, 0.0f },
        { ParamIDs::attack, 0.13f },       { ParamIDs::release, 1.0f },       { ParamIDs::upwardRatio, 0.37f }, { ParamIDs::upwardKnee, 0.66f },
        { ParamIDs::downwardRatio, 0.81f }, { ParamIDs::downwardKnee, 0.05f }, { ParamIDs::mix, 0.375f },     { ParamIDs::lookahead, 0.6123f },
        { ParamIDs::lfBias, 0.512f },      { ParamIDs::upwardFloor, 0.5f },   { ParamIDs::autoGain, 1.0f },  { ParamIDs::bypass, 1.0f },
        { ParamIDs::detectorMode, 1.0f },  { ParamIDs::clipMode, 1.0f },      { ParamIDs::oversampling, 1.0f },
        { ParamIDs::keySource, 1.0f },     { ParamIDs::keyGain, 0.3f },       { ParamIDs::stereoMode, 1.0f }, { ParamIDs::link, 0.42f },
        { ParamIDs::linkedDetection, 0.5f },
    };
    for (auto [id, normalised] : values)
        p.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}

// The picture as a PNG file holds it.
juce::Image throughPng (const juce::Image& image)
{
    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat().writeImageToStream (image, encoded);
    return juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getDataSize());
}
} // namespace

TEST (EditorPicture, BothThemesLookAsTheReferences)
{
    if (VANTOREL_SANITIZED)
        GTEST_SKIP() << "drawing compiled with other optimisations";

    const bool rewrite = std::getenv ("VANTOREL_WRITE_EDITOR_PICTURES") != nullptr;
    for (bool dark : { false, true })
    {
        Editor e;
        e.processor.darkTheme = dark;
        e.open();
        setControls (e.processor);
        e.ui().refreshFromFeed();
        snapshot (*e.wrapper); // the window's picture cache drawn first
        const auto drawn = snapshot (*e.wrapper);

        const juce::String name = dark ? "editor-dark" : "editor-light";
        const auto file = referenceFolder.getChildFile (name + ".png");
        if (rewrite)
        {
            referenceFolder.createDirectory();
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (drawn, out)) << file.getFullPathName();
            continue;
        }
        const auto reference = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (reference.isValid()) << file.getFullPathName();
        // Compared as the file holds it (the edge's pixels are not quite opaque, and PNG keeps
        // them without premultiplied alpha).
        const int differing = differingPixels (throughPng (drawn), reference);
        if (differing != 0)
            keep (drawn, name + "-now");
        EXPECT_EQ (differing, 0) << name << ": pixels unlike the reference (the picture drawn now is kept as " << name << "-now.png)";
    }
}
