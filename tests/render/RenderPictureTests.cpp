// The picture: drawn in the editor's colours (read from its palette here, as the tool does), and
// showing the gain increase where the music was quiet and the reduction where loud.

#include "RenderTestSupport.h"
#include "TimeAxis.h"
#include "visuals/VantorelLookAndFeel.h"

#include <gtest/gtest.h>

using namespace RenderTest;

namespace
{
bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 6 && std::abs (a.getGreen() - b.getGreen()) <= 6 && std::abs (a.getBlue() - b.getBlue()) <= 6;
}

// Pixels of a colour in the left and right halves of the picture.
std::pair<int, int> countByHalf (const juce::Image& image, juce::Colour colour)
{
    int leftHalf = 0, rightHalf = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (near (image.getPixelAt (x, y), colour))
                (x < image.getWidth() / 2 ? leftHalf : rightHalf)++;
    return { leftHalf, rightHalf };
}
} // namespace

TEST (RenderPicture, GainsAndLoudnessInThePluginsColours)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Scratch scratch;
    const double rate = 44100.0;
    auto audio = sine (220.0, -45.0, 6.0, rate); // quiet, then loud: lifted, then held down
    for (size_t i = audio[0].size() / 2; i < audio[0].size(); ++i)
        for (auto& ch : audio)
            ch[i] *= 150.0f;
    writeWav (scratch ("in.wav"), audio, rate, 24);
    const auto run = render ({ scratch ("in.wav").getFullPathName().toStdString(), scratch ("out.wav").getFullPathName().toStdString(),
                               "--png", scratch ("p.png").getFullPathName().toStdString(), "--param", "FLOOR=-100" });
    ASSERT_EQ (run.code, 0) << run.output;
    const auto image = juce::ImageFileFormat::loadFrom (scratch ("p.png"));
    ASSERT_TRUE (image.isValid());
    EXPECT_GE (image.getWidth(), 800);

    const auto& colours = Palette::light();
    const auto reduction = countByHalf (image, colours.downwardAccent);
    const auto increase = countByHalf (image, colours.upwardAccent.darker (0.2f));
    const auto ceiling = countByHalf (image, colours.warning);
    const auto output = countByHalf (image, colours.outputLine);
    EXPECT_GT (increase.first, 5 * std::max (1, increase.second)) << increase.first << " " << increase.second;
    EXPECT_GT (reduction.second, 50);
    EXPECT_GT (ceiling.first + ceiling.second, 100);
    EXPECT_GT (output.first + output.second, 100);
    EXPECT_EQ (leftovers (scratch.dir), juce::StringArray());
}

// A file of 100 ms held down by the plug-in: the picture shows the reduction the report gives.
TEST (RenderPicture, AShortFileIsDrawn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Scratch scratch;
    writeWav (scratch ("in.wav"), sine (220.0, -1.0, 0.1, 44100.0), 44100.0, 24);
    const auto run = render ({ scratch ("in.wav").getFullPathName().toStdString(), scratch ("out.wav").getFullPathName().toStdString(),
                               "--png", scratch ("p.png").getFullPathName().toStdString(), "--json", scratch ("r.json").getFullPathName().toStdString() });
    ASSERT_EQ (run.code, 0) << run.output;
    ASSERT_GT (number (fileEntry (readJson (scratch ("r.json")), 0), "gain.max_reduction_db"), 1.0) << run.output;
    const auto image = juce::ImageFileFormat::loadFrom (scratch ("p.png"));
    ASSERT_TRUE (image.isValid());
    const auto& colours = Palette::light();
    const auto reduction = countByHalf (image, colours.downwardAccent);
    const auto output = countByHalf (image, colours.outputLine);
    EXPECT_GT (reduction.first, 100);
    EXPECT_GT (reduction.second, 100);
    EXPECT_GT (output.first + output.second, 100);
}

// The time axis of files from a few milliseconds to hours: labels that never touch, round
// steps, from the start of the file on.
TEST (RenderPicture, TimeAxisLabelsNeverOverlap)
{
    juce::ScopedJuceInitialiser_GUI gui;
    VantorelLookAndFeel lf;
    const auto font = lf.uiFont (13.0f);
    const double durations[] = { 0.004, 0.1, 0.73, 6.0, 31.0, 119.9, 130.0, 600.0, 601.0, 3599.0, 7200.0, 36000.0 };
    for (float width : { 400.0f, 1128.0f })
        for (double seconds : durations)
        {
            SCOPED_TRACE (juce::String (seconds) + " s across " + juce::String (width) + " px");
            const auto marks = TimeAxis::marks (seconds, width, font);
            ASSERT_GE (marks.size(), 2u);
            EXPECT_EQ (marks.front().x, 0.0f);
            juce::StringArray labels;
            for (size_t i = 0; i < marks.size(); ++i)
            {
                labels.addIfNotAlreadyThere (marks[i].label);
                EXPECT_LE (marks[i].x, width + 0.01f);
                if (i > 0)
                {
                    EXPECT_GE (marks[i].x - marks[i - 1].x, (juce::GlyphArrangement::getStringWidth (font, marks[i].label)
                                                              + juce::GlyphArrangement::getStringWidth (font, marks[i - 1].label)) / 2.0f)
                        << marks[i - 1].label << " | " << marks[i].label;
                }
            }
            EXPECT_EQ (labels.size(), (int) marks.size()) << labels.joinIntoString (" ");
        }
}
