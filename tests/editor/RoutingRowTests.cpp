#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <thread>

// The routing row under the graph: its choices reach their parameters and follow automation, the
// NO KEY lamp follows what the engine reports, MONITOR is the processor's setting and is shown
// over the graph while it plays, and the graph draws the second channel's reduction only while
// the channels' gains differ.

TEST (RoutingRow, ChoicesCycleReachTheParametersAndFollowAutomation)
{
    Editor e;
    const std::tuple<const char*, const char*, std::vector<const char*>> cases[] = {
        { "keyButton", ParamIDs::keySource, { "INT", "EXT", "INT" } },
        { "stereoButton", ParamIDs::stereoMode, { "L/R", "M/S", "L/R" } },
        { "detButton", ParamIDs::linkedDetection, { "MAX", "MEAN", "SUM", "MAX" } },
    };
    for (const auto& [id, parameterId, texts] : cases)
    {
        auto& button = e.button (id);
        EXPECT_EQ (button.getButtonText(), texts.front()) << id;
        for (size_t i = 1; i < texts.size(); ++i)
        {
            button.onClick();
            EXPECT_EQ (button.getButtonText(), texts[i]) << id;
            EXPECT_FLOAT_EQ (real (e.processor, parameterId), (float) (i % (texts.size() - 1))) << id;
        }
        // Automation from the audio thread shows once the message thread has run.
        std::thread host ([&, parameterId = parameterId] { setReal (e.processor, parameterId, 1.0f); });
        host.join();
        pumpMessages (100);
        EXPECT_EQ (button.getButtonText(), texts[1]) << id << " after automation";
    }

    e.ui().refreshFromFeed();
    EXPECT_EQ (e.label ("keyGainValueLabel").getText(), "0.00 dB");
    EXPECT_EQ (e.label ("linkValueLabel").getText(), "100%");
    setReal (e.processor, ParamIDs::keyGain, -7.5f);
    setReal (e.processor, ParamIDs::link, 37.0f);
    e.ui().refreshFromFeed();
    EXPECT_EQ (e.label ("keyGainValueLabel").getText(), "-7.50 dB");
    EXPECT_EQ (e.label ("linkValueLabel").getText(), "37%");
}

TEST (RoutingRow, NoKeyLampLightsWhileTheExternalKeyIsMissing)
{
    Editor e;
    auto& lamp = e.label ("noKeyLamp");
    const auto& palette = e.lookAndFeel().palette();
    auto lit = [&] { return lamp.findColour (juce::Label::textColourId) == palette.warning; };
    auto play = [&]
    {
        feed (e.processor, 4, 256, [] (int n, int i, int) { return 0.3f * std::sin (0.03f * (float) (n * 256 + i)); });
        e.ui().refreshFromFeed();
    };
    // The sidechain bus is off until a host turns it on.
    prepareLikeAHost (e.processor, 48000.0, 256);
    play();
    EXPECT_FALSE (lit()) << "the internal side-chain needs no key";

    setReal (e.processor, ParamIDs::keySource, 1.0f);
    play();
    EXPECT_TRUE (lit()) << "external key asked for, none given";

    // The host gives a key: the lamp goes out.
    auto layout = e.processor.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (e.processor.setBusesLayout (layout));
    prepareLikeAHost (e.processor, 48000.0, 256);
    juce::AudioBuffer<float> block (4, 256);
    juce::MidiBuffer midi;
    for (int n = 0; n < 4; ++n)
    {
        block.clear();
        e.processor.processBlock (block, midi);
    }
    e.ui().refreshFromFeed();
    EXPECT_FALSE (lit()) << "the key is there";

    // Survives a theme change in either state.
    e.button ("themeButton").onClick();
    EXPECT_FALSE (lit());
}

TEST (RoutingRow, MonitorStepsTheProcessorAndIsShownOverTheGraph)
{
    Editor e;
    auto& button = e.button ("monitorButton");
    auto& tag = e.label ("monitorTag");
    EXPECT_EQ (button.getButtonText(), "OFF");
    EXPECT_FALSE (tag.isVisible());
    EXPECT_FALSE (button.getToggleState());

    for (auto [choice, text] : { std::pair { 1, "KEY" }, { 2, "DELTA" }, { 0, "OFF" } })
    {
        button.onClick();
        EXPECT_EQ (e.processor.getMonitor(), choice);
        EXPECT_EQ (button.getButtonText(), text);
        EXPECT_EQ (tag.isVisible(), choice != 0);
        EXPECT_EQ (button.getToggleState(), choice != 0) << "lit while a monitor plays";
        if (choice != 0)
        {
            EXPECT_EQ (tag.getText(), juce::String ("MONITOR: ") + text);
        }
    }

    // Set elsewhere (another editor of the same instance, or before this one opened): the next
    // refresh shows it, and the tag lies over the graph, in front of it.
    e.processor.setMonitor (2);
    e.ui().refreshFromFeed();
    EXPECT_TRUE (tag.isVisible());
    EXPECT_EQ (button.getButtonText(), "DELTA");
    EXPECT_TRUE (e.graph().getScreenBounds().contains (tag.getScreenBounds()));
    EXPECT_GT (e.ui().getIndexOfChildComponent (&tag), e.ui().getIndexOfChildComponent (findById (e.ui(), "graphPanel")));
    const auto picture = snapshot (e.ui());
    const auto centre = tag.getBounds().getCentre();
    int warm = 0;
    for (int x = tag.getX() + 2; x < tag.getRight() - 2; ++x)
        warm += rgbAt (picture, x, centre.y - 6) == (e.lookAndFeel().palette().warning.getARGB() & 0xffffffu) ? 1 : 0;
    EXPECT_GT (warm, tag.getWidth() / 2) << "the tag is drawn in the warning colour";

    e.open(); // closing and reopening the editor keeps what is heard
    EXPECT_EQ (e.button ("monitorButton").getButtonText(), "DELTA");
    EXPECT_TRUE (e.label ("monitorTag").isVisible());
}

TEST (RoutingRow, GraphShowsTheSecondChannelsReductionOnlyWhileGainsDiffer)
{
    // A loud left channel over a quiet right one: with LINK 0 % the right is held down less.
    auto secondLinePixels = [] (float link)
    {
        Editor e;
        setReal (e.processor, ParamIDs::link, link);
        prepareLikeAHost (e.processor, 48000.0, 512);
        feed (e.processor, 190, 512, [] (int n, int i, int ch) { return (ch == 0 ? 0.9f : 0.02f) * std::sin (0.02f * (float) (n * 512 + i)); });
        e.ui().refreshFromFeed();
        if (link < 100.0f)
        {
            // Pictures of the row in use, to look at: M/S would not split these tones further.
            e.processor.setMonitor (2);
            e.ui().refreshFromFeed();
            keep (snapshot (e.ui()), "editor-split-light");
            e.button ("themeButton").onClick();
            keep (snapshot (e.ui()), "editor-split-dark");
            e.button ("themeButton").onClick();
            e.processor.setMonitor (0);
            e.ui().refreshFromFeed();
        }
        const auto& series = e.graph().secondReductionHistory;
        const bool recorded = std::any_of (series.begin(), series.end(), [] (float v) { return v >= 0.0f; });
        const auto picture = snapshot (e.graph());
        const auto colour = e.lookAndFeel().palette().secondReduction;
        int n = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto c = picture.getPixelAt (x, y);
                n += std::abs (c.getRed() - colour.getRed()) + std::abs (c.getGreen() - colour.getGreen()) + std::abs (c.getBlue() - colour.getBlue()) < 40
                         ? 1 : 0;
            }
        return std::pair { recorded, n };
    };
    const auto [linkedRecorded, linkedPixels] = secondLinePixels (100.0f);
    const auto [splitRecorded, splitPixels] = secondLinePixels (0.0f);
    EXPECT_FALSE (linkedRecorded);
    EXPECT_EQ (linkedPixels, 0);
    EXPECT_TRUE (splitRecorded);
    EXPECT_GT (splitPixels, 200) << "the second channel's line is drawn";
}
