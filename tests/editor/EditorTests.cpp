/*
 * Opens the editor on a processor of its own and checks what it shows and how it behaves. The
 * tests cover its size limits and scaling, the texts of its knobs, labels and buttons, and
 * automation arriving from other threads. They also cover the peak-hold readouts, theme switching
 * and its saved state, the graph when idle, short overs at small block sizes, the layout of its
 * controls and cursors, and the areas it repaints. Many tests feed audio through processBlock and
 * then call refreshFromFeed, so the editor reads what the audio thread wrote before it is checked.
 */
#include "EditorFixture.h"
#include "editor/Readouts.h"
#include "support/BackgroundAudio.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

TEST (Editor, OpensAtTheStoredSizeAndScales)
{
    Editor e;
    ASSERT_NE (e.wrapper, nullptr);
    EXPECT_TRUE (e.processor.hasEditor());
    // A new editor opens at 1000 by 750, and the inner component is laid out at a width of 1000
    // whatever the window's size.
    EXPECT_EQ (e.wrapper->getWidth(), 1000);
    EXPECT_EQ (e.wrapper->getHeight(), 750);
    EXPECT_EQ (e.ui().getWidth(), 1000);

    for (auto [w, h] : { std::pair { 750, 562 }, { 1250, 937 }, { 1200, 900 } })
    {
        e.wrapper->setSize (w, h);
        // The inner component is scaled, not laid out again: at 750 wide both axes scale by 750 /
        // 1000 = 0.75.
        EXPECT_FLOAT_EQ (e.ui().getTransform().mat00, (float) w / 1000.0f);
        EXPECT_FLOAT_EQ (e.ui().getTransform().mat11, (float) w / 1000.0f);
        // Each resize is written back to the processor, which is where a reopened editor takes its
        // size from.
        EXPECT_EQ (e.processor.editorWidth, w);
        EXPECT_EQ (e.processor.editorHeight, h);
    }
    e.wrapper.reset();
    e.open();
    // 1200 by 900 was the last size set in the loop above.
    EXPECT_EQ (e.wrapper->getWidth(), 1200) << "reopens at the last size";

    auto* constrainer = e.wrapper->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 750);
    EXPECT_EQ (constrainer->getMinimumHeight(), 562);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1250);
    EXPECT_EQ (constrainer->getMaximumHeight(), 937);
    // Both limits keep 4:3, with the height rounded down: 750 * 3 / 4 = 562.5 gives 562, and 1250
    // * 3 / 4 = 937.5 gives 937.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 4.0 / 3.0);
}

TEST (Editor, RestoredSizesOutsideTheLimitsAreClamped)
{
    // A size far too large clamps to the maximum and a negative one to the minimum, while 800 by
    // 600 lies within the limits and is kept.
    for (auto [w, h, ew, eh] : { std::tuple { 100000, 5, 1250, 937 }, { -5, -5, 750, 562 }, { 800, 600, 800, 600 } })
    {
        Editor e;
        // The editor opened by the constructor is closed first, so that the next open reads the
        // stored size set below.
        e.wrapper.reset();
        e.processor.editorWidth = w;
        e.processor.editorHeight = h;
        e.open();
        EXPECT_EQ (e.wrapper->getWidth(), ew) << w;
        EXPECT_EQ (e.wrapper->getHeight(), eh) << w;
    }
}

TEST (Editor, TextsAtDefaults)
{
    Editor e;
    auto& ui = e.ui();
    // Formats the slider's current value with the slider's own text function, as its text box
    // would.
    auto text = [] (juce::Slider& s) { return s.getTextFromValue (s.getValue()); };
    EXPECT_EQ (text (e.slider ("inputSlider")), "0.00 dB");
    EXPECT_EQ (text (e.slider ("makeupSlider")), "0.00 dB");
    EXPECT_EQ (text (e.slider ("targetSlider")), "-12.0 dB");
    EXPECT_EQ (text (e.slider ("rangeSlider")), "12.0 dB");
    EXPECT_EQ (text (e.slider ("attackSlider")), "1.00 ms");
    EXPECT_EQ (text (e.slider ("releaseSlider")), "144.0 ms");
    EXPECT_EQ (text (e.slider ("downRatioSlider")), "4.00:1");
    EXPECT_EQ (text (e.slider ("upwRatioSlider")), "2.00:1");
    EXPECT_EQ (text (e.slider ("downKneeSlider")), "24.0 dB");
    EXPECT_EQ (text (e.slider ("upwKneeSlider")), "6.0 dB");

    // The value labels and readouts are checked only after a refresh from the feed.
    ui.refreshFromFeed();
    EXPECT_EQ (e.label ("mixValueLabel").getText(), "100%");
    EXPECT_EQ (e.label ("lookaheadValueLabel").getText(), "5.1 ms");
    EXPECT_EQ (e.label ("lfBiasValueLabel").getText(), "60 Hz");
    EXPECT_EQ (e.label ("autoGainValueLabel").getText(), "+0.00 dB");
    EXPECT_EQ (e.label ("luLabel").getText(), "LU: -72.0");
    EXPECT_EQ (e.label ("grLabel").getText(), "GR: 0.0");
    EXPECT_EQ (e.label ("giLabel").getText(), "GI: 0.0");
    EXPECT_EQ (e.label ("inputPeakLabel").getText(), "-72.0");
    EXPECT_EQ (e.button ("modeButton").getButtonText(), "PEAK");
    EXPECT_EQ (e.button ("clipButton").getButtonText(), "OFF");
    EXPECT_EQ (e.button ("osButton").getButtonText(), "OFF");

    // The attack text changes precision with the value: 1 ms shows two decimals, but 0.005 ms
    // shows three.
    setReal (e.processor, "ATTACK", 0.005f);
    EXPECT_EQ (text (e.slider ("attackSlider")), "0.005 ms");
}

// The knobs' and bars' texts are the table's: the host's number (or the fewer decimals a bar's row
// gives the editor) and the unit, "%" and a ratio's ":1" written close.
TEST (Editor, ValueTextsFollowTheTable)
{
    Editor e;
    auto& ui = e.ui();
    const std::tuple<const char*, const char*, float, const char*> cases[] = {
        { "mixValueLabel", ParamIDs::mix, 37.4f, "37%" },           { "mixValueLabel", ParamIDs::mix, 0.0f, "0%" },
        { "lfBiasValueLabel", ParamIDs::lfBias, 123.6f, "124 Hz" }, { "floorValueLabel", ParamIDs::upwardFloor, -57.6f, "-58 dB" },
        { "lookaheadValueLabel", ParamIDs::lookahead, 12.34f, "12.3 ms" },
        { "downRatioSlider", ParamIDs::downwardRatio, 12.5f, "12.50:1" }, { "upwRatioSlider", ParamIDs::upwardRatio, 1.0f, "1.00:1" },
        { "attackSlider", ParamIDs::attack, 30.0f, "30.00 ms" },    { "attackSlider", ParamIDs::attack, 0.035f, "0.035 ms" },
        { "targetSlider", ParamIDs::target, -20.3f, "-20.3 dB" },  { "inputSlider", ParamIDs::input, -3.5f, "-3.50 dB" },
        { "releaseSlider", ParamIDs::release, 2500.0f, "2500.0 ms" },
    };
    // Each case sets the parameter's real value and refreshes. A slider's text is then read
    // through its text function, and a label's is read directly.
    for (auto [id, parameterId, value, expected] : cases)
    {
        setReal (e.processor, parameterId, value);
        ui.refreshFromFeed();
        auto* component = findById (ui, id);
        ASSERT_NE (component, nullptr) << id;
        if (auto* slider = dynamic_cast<juce::Slider*> (component))
            EXPECT_EQ (slider->getTextFromValue (slider->getValue()), expected) << id;
        else
            EXPECT_EQ (e.label (id).getText(), expected) << id;
    }
    // The host keeps its own decimals.
    EXPECT_EQ (Parameters::toText (*Parameters::find (ParamIDs::mix), 37.4f), "37.40");

    // A value typed into a knob's box is read with or without the unit the box shows.
    auto& ratio = e.slider ("downRatioSlider");
    // The unit is optional, and a comma is read as the decimal point, so "7,25:1" gives 7.25.
    for (auto [typed, expected] : { std::pair { "6.5:1", 6.5 }, { "7", 7.0 }, { "7,25:1", 7.25 } })
        EXPECT_NEAR (ratio.getValueFromText (typed), expected, 1e-4) << typed;
    auto& target = e.slider ("targetSlider");
    for (auto [typed, expected] : { std::pair { "-18.5 dB", -18.5 }, { "-9", -9.0 } })
        EXPECT_NEAR (target.getValueFromText (typed), expected, 1e-4) << typed;
}

TEST (Editor, SteppingButtonsCycleAndReachTheParameters)
{
    Editor e;
    // The mode button starts at PEAK, so three clicks go through LOUD and RMS and back to PEAK,
    // whose DETMODE value is 1.
    for (const char* expected : { "LOUD", "RMS", "PEAK" })
    {
        e.button ("modeButton").onClick();
        EXPECT_EQ (e.button ("modeButton").getButtonText(), expected);
    }
    EXPECT_FLOAT_EQ (real (e.processor, "DETMODE"), 1.0f);
    for (const char* expected : { "2x", "4x", "8x", "OFF" })
    {
        e.button ("osButton").onClick();
        EXPECT_EQ (e.button ("osButton").getButtonText(), expected);
    }
    for (const char* expected : { "SOFT", "HARD", "OFF" })
    {
        e.button ("clipButton").onClick();
        EXPECT_EQ (e.button ("clipButton").getButtonText(), expected);
    }
    // After the full cycle the oversampling button is back at OFF; one more click gives 2x, which
    // is OVERSAMPLING 1.
    e.button ("osButton").onClick();
    EXPECT_FLOAT_EQ (real (e.processor, "OVERSAMPLING"), 1.0f);
}

TEST (Editor, AutomationFromAnotherThreadReachesTheButtonsOnTheMessageThread)
{
    Editor e;
    // Both changes are made on a thread other than the message thread, and the thread is joined
    // before anything is checked.
    std::thread host ([&] { setReal (e.processor, "DETMODE", 2.0f); setReal (e.processor, "AUTOGAIN", 1.0f); });
    host.join();
    EXPECT_EQ (e.button ("modeButton").getButtonText(), "PEAK") << "nothing touched from the other thread";
    pumpMessages (100);
    // The button texts change only once the message loop has run.
    EXPECT_EQ (e.button ("modeButton").getButtonText(), "LOUD");
    EXPECT_TRUE (e.button ("autoButton").getToggleState());

    setReal (e.processor, "TARGET", -20.0f); // on the message thread: at once
    // The graph's upper threshold follows the target directly. The lower one is 12 dB below it
    // here, the same as the default range shown in TextsAtDefaults.
    EXPECT_FLOAT_EQ (e.graph().upperThreshold, -20.0f);
    EXPECT_FLOAT_EQ (e.graph().lowerThreshold, -32.0f);
}

TEST (Editor, Readouts)
{
    Editor e;
    auto& lf = e.lookAndFeel();
    using M = ReadoutMode;
    juce::Label l;
    const std::tuple<float, M, const char*, const char*, juce::Colour> cases[] = {
        { 0.3f, M::level, "", "+0.3", lf.palette().warning }, { -80.0f, M::level, "", "-inf", lf.palette().text },
        { -12.25f, M::level, "", "-12.2", lf.palette().text }, { 7.0f, M::amount, "GR: ", "GR: 7.0", lf.palette().caution },
        { 9.5f, M::amount, "GR: ", "GR: 9.5", lf.palette().warning }, { 0.05f, M::amount, "GI: ", "GI: 0.0", lf.palette().text },
    };
    for (auto [value, mode, prefix, text, colour] : cases)
    {
        // formatReadout sets both the label's text and its colour. Level mode writes a plain
        // number, or "-inf" for -80, while amount mode adds the prefix.
        formatReadout (l, value, mode, prefix, lf);
        EXPECT_EQ (l.getText(), text);
        EXPECT_EQ (l.findColour (juce::Label::textColourId), colour) << text;
    }

    // a and b are the two held peaks, and count is the shared tick counter that updatePeakHold
    // advances.
    float a = -72.0f, b = -72.0f;
    int count = 0;
    updatePeakHold (0.3f, -3.0f, a, b, count);
    for (int i = 0; i < 99; ++i)
        updatePeakHold (-100.0f, -100.0f, a, b, count);
    // The first call and the 99 that follow make 100 ticks during which the peak of 0.3 is held.
    EXPECT_FLOAT_EQ (a, 0.3f) << "held for 100 ticks";
    updatePeakHold (-100.0f, -100.0f, a, b, count);
    // On the 101st tick it starts to fall: 0.3 - 0.5 = -0.2.
    EXPECT_FLOAT_EQ (a, -0.2f) << "then 0.5 dB per tick";
    for (int i = 0; i < 1000; ++i)
        updatePeakHold (-100.0f, -100.0f, a, b, count);
    // b, set to -3 by the first call, falls by 1000 further ticks and stops at the -72 floor.
    EXPECT_FLOAT_EQ (b, -72.0f) << "never below -72";
}

TEST (Editor, ThemeSwitchAndSnapshots)
{
    Editor e;
    auto& ui = e.ui();
    auto& lf = e.lookAndFeel();

    // Six seconds of a drum-like pattern, so that the graph, meters and readouts show something.
    prepareLikeAHost (e.processor, 48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // 6 * 48000 / 512 gives 562 blocks (the division is truncated), with the editor refreshed
    // after every third block.
    for (int n = 0; n < 6 * 48000 / 512; ++n)
    {
        for (int i = 0; i < 512; ++i)
        {
            const int t = n * 512 + i;
            // beat is the time in seconds since the start of each 24000-sample pulse, and swell
            // switches between 0.08 and 0.7 every 96000 samples.
            const float beat = (float) (t % 24000) / 48000.0f;
            const float swell = (t / 96000) % 2 == 0 ? 0.08f : 0.7f;
            const float x = swell * (std::exp (-beat * 12.0f) * std::sin (0.02f * (float) t) + 0.3f * std::sin (0.057f * (float) t));
            block.setSample (0, i, x);
            block.setSample (1, i, 0.9f * x);
        }
        e.processor.processBlock (block, midi);
        if (n % 3 == 0)
            ui.refreshFromFeed();
    }
    // Refreshes the editor and steps each of the four meters once, so that the pictures show the
    // latest feed.
    auto settle = [&ui, &e]
    {
        ui.refreshFromFeed();
        for (auto* meter : { &e.meter ("inputMeterL"), &e.meter ("inputMeterR"), &e.meter ("outputMeterL"), &e.meter ("outputMeterR") })
            meter->advance();
    };
    settle();

    auto light = snapshot (ui);
    keep (light, "editor-light-1000x750");
    // rgbAt drops the alpha byte, so only the colour is compared with the palette's background.
    EXPECT_EQ (rgbAt (light, 500, 745), Palette::light().background.getARGB() & 0xffffffu) << "window background";
    EXPECT_EQ (light.getPixelAt (280, 730).getARGB(), 0xff171717u) << "status bar pill";
    EXPECT_EQ (rgbAt (light, 147, 500), 0x1a1a1au) << "empty meter";

    // One click switches both the look and feel and the processor's flag, as the next two checks
    // show.
    e.button ("themeButton").onClick();
    settle();
    EXPECT_TRUE (lf.darkTheme);
    EXPECT_TRUE (e.processor.darkTheme);
    auto dark = snapshot (ui);
    keep (dark, "editor-dark-1000x750");
    EXPECT_EQ (rgbAt (dark, 500, 745), Palette::dark().background.getARGB() & 0xffffffu);
    EXPECT_EQ (dark.getPixelAt (280, 730).getARGB(), 0xff171717u);

    // The saved state holds the theme; a reopened editor comes back dark.
    juce::MemoryBlock state;
    e.processor.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    // The theme is saved as the XML attribute darkTheme.
    EXPECT_EQ (xml->getStringAttribute ("darkTheme"), "1");
    e.wrapper.reset();
    e.open();
    EXPECT_TRUE (e.lookAndFeel().darkTheme);

    // The dark editor is also kept as pictures at its smallest and largest sizes.
    for (auto [w, h] : { std::pair { 750, 562 }, { 1250, 937 } })
    {
        e.wrapper->setSize (w, h);
        keep (e.wrapper->createComponentSnapshot (e.wrapper->getLocalBounds()), "editor-dark-" + juce::String (w) + "x" + juce::String (h));
    }
    // The reopened editor is dark, so this click switches it back to light.
    e.button ("themeButton").onClick();
    EXPECT_FALSE (e.processor.darkTheme) << "a second click returns to light";
}

TEST (Editor, KnobArcShowsTheAccent)
{
    Editor e;
    auto image = snapshot (e.ui());
    // The target knob's arc runs from its start angle (lower left) towards its value.
    const auto knob = boundsInEditor (e.ui(), e.slider ("targetSlider"));
    const auto accent = e.lookAndFeel().palette().accentBright;
    bool found = false;
    // Searches the leftmost 30 columns of the knob, from 40 px below its top to 20 px above its
    // bottom, for a pixel within 16 of accentBright in each channel. The search stops at the first
    // one found.
    for (int x = knob.getX(); x < knob.getX() + 30 && ! found; ++x)
        for (int y = knob.getY() + 40; y < knob.getBottom() - 20 && ! found; ++y)
        {
            const auto c = image.getPixelAt (x, y);
            found = std::abs ((int) c.getRed() - (int) accent.getRed()) < 16 && std::abs ((int) c.getGreen() - (int) accent.getGreen()) < 16
                    && std::abs ((int) c.getBlue() - (int) accent.getBlue()) < 16;
        }
    EXPECT_TRUE (found);
}

TEST (Editor, ClosingAndReopeningWhileAudioRuns)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 256);
    // Blocks keep running on their own thread while editors open and close here.
    BackgroundAudio audio (p, 256);
    for (int i = 0; i < 20; ++i)
    {
        // Each pass creates the editor, lets its timers run for 20 ms, refreshes it and then
        // destroys it as the pointer goes out of scope.
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        pumpMessages (20);
        auto* wrapper = dynamic_cast<ResizableWrapper*> (editor.get());
        ASSERT_NE (wrapper, nullptr);
        wrapper->getEditorComponent().refreshFromFeed();
    }
    audio.stop();
    EXPECT_TRUE (audio.finite.load());
    EXPECT_GT (audio.blocks.load(), 0);
}

TEST (Editor, IdleGraphLooksLikeSilence)
{
    Editor e;
    auto& ui = e.ui();
    auto& graph = e.graph();
    ui.refreshFromFeed(); // no audio has been processed yet
    const auto idle = snapshot (graph);
    keep (idle, "graph-idle");

    // The same graph with no records at all, and with records of silence (levels at the engine's
    // floor of -96 dB, no gain change).
    auto graphOf = [&] (size_t points)
    {
        // A standalone display with the live graph's bounds, thresholds and look and feel. Each of
        // its history series is filled with the given number of points at the series' own value.
        WaveformDisplay d;
        d.setLookAndFeel (&e.lookAndFeel());
        d.setBounds (graph.getLocalBounds());
        d.lowerThreshold = graph.lowerThreshold;
        d.upperThreshold = graph.upperThreshold;
        for (auto [series, value] : { std::pair { &d.inputHistory, -96.0f }, { &d.outputHistory, -96.0f }, { &d.loudnessHistory, -96.0f },
                                      { &d.gainReductionHistory, 0.0f }, { &d.gainIncreaseHistory, 0.0f },
                                      { &d.secondReductionHistory, -1.0f } })
            series->assign (points, value);
        auto image = snapshot (d);
        d.setLookAndFeel (nullptr);
        return image;
    };
    // Only rows above the bottom of the scale are compared, so whatever lies below it is left out.
    const int scaleBottom = juce::roundToInt (graph.yOf (graph.viewBottomDb, (float) graph.getHeight()));
    // The idle graph must match both references: one with empty histories, and one as long as the
    // live history but all silence.
    for (auto [what, expected] : { std::pair { "no records", graphOf (0) }, { "silence", graphOf (graph.inputHistory.size()) } })
    {
        int differing = 0;
        for (int y = 0; y < scaleBottom; ++y)
            for (int x = 0; x < idle.getWidth(); ++x)
                differing += idle.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "pixels above the bottom of the scale that a graph of " << what << " does not draw";
    }

    // Audio then shows at the newest end, and the part of the history not yet written stays silent.
    prepareLikeAHost (e.processor, 48000.0, 480);
    // 20 blocks of 480 samples are 9600 samples, 0.2 s at 48 kHz, of a sine with a peak of 0.5,
    // about -6 dB.
    feed (e.processor, 20, 480, [] (int n, int i, int) { return 0.5f * std::sin (0.05f * (float) (n * 480 + i)); });
    ui.refreshFromFeed();
    EXPECT_GT (graph.inputHistory.back(), -12.0f);
    // The oldest points have not been reached by 0.2 s of audio, so they still hold the -96 floor.
    EXPECT_FLOAT_EQ (graph.inputHistory.front(), -96.0f);
    EXPECT_FLOAT_EQ (graph.outputHistory.front(), -96.0f);
}

// At 64-sample blocks twelve blocks pass between two refreshes: an over in any one of them shows
// on the meter's held peak and its readout.
TEST (Editor, AShortOverInSmallBlocksReachesTheHeldPeak)
{
    // The over is placed in each of the 12 blocks in turn, each time on a new editor, so that no
    // held peak carries over.
    for (int overBlock = 0; overBlock < 12; ++overBlock)
    {
        Editor e;
        prepareLikeAHost (e.processor, 48000.0, 64);
        auto& ui = e.ui();
        ui.refreshFromFeed();
        juce::AudioBuffer<float> buffer (2, 64 * 40); // the meters hear the audio after the lookahead
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (i / 64 == overBlock && i % 64 == 30) ? 1.4f : 0.05f * std::sin (0.1f * (float) i));
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += 64)
        {
            // This block refers to the 64 samples of the large buffer starting at start, without
            // copying them, and is processed in place.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 64);
            e.processor.processBlock (block, midi);
        }
        ui.refreshFromFeed();
        // 20 * log10(1.4) is about 2.92 dB, shown in the readout as "+2.9".
        EXPECT_NEAR (byId<MeterPair> (ui, "inputMeters").heldPeak().left, 20.0f * std::log10 (1.4f), 0.01f) << "over in block " << overBlock;
        EXPECT_EQ (e.label ("inputPeakLabel").getText(), "+2.9") << "over in block " << overBlock;
    }
}

// Each section is a component of its own: none may cut off a control it holds, or a piece of one.
TEST (Editor, EveryControlLiesWhollyInsideTheComponentHoldingIt)
{
    Editor e;
    // Held in a std::function so that the lambda can call itself. Invisible children are skipped,
    // together with everything inside them.
    std::function<void (juce::Component&)> check = [&check] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (! child->isVisible())
                continue;
            EXPECT_TRUE (parent.getLocalBounds().contains (child->getBounds()))
                << child->getComponentID() << " " << child->getBounds().toString() << " in " << parent.getComponentID();
            check (*child);
        }
    };
    check (e.ui());
}

TEST (Editor, TheMakersMarkShowsAPointingHand)
{
    Editor e;
    // Both points are in design coordinates at the default width of 1000: one near the right end
    // of the top edge, the other near its left end.
    auto* mark = e.ui().getComponentAt (950, 15);
    ASSERT_NE (mark, nullptr);
    EXPECT_TRUE (mark->getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    auto* logo = e.ui().getComponentAt (60, 15);
    ASSERT_NE (logo, nullptr);
    EXPECT_TRUE (logo->getMouseCursor() == juce::MouseCursor::NormalCursor);
}

namespace
{
// Six refreshes' worth of a loud, changing signal, so that meters, readouts and graph all move.
void play (Editor& e, int blocks)
{
    // Blocks of 800 samples at 0.9 for three out of every seven blocks and 0.05 for the rest, with
    // each channel's phase shifted by its index.
    feed (e.processor, blocks, 800,
          [] (int n, int i, int ch) { return (n % 7 < 3 ? 0.9f : 0.05f) * std::sin (0.03f * (float) (n * 800 + i) + (float) ch); });
}
} // namespace

// What a window shows is only what was repainted: after every kind of change (audio, a stopped
// transport, a threshold moved by the host, the theme, the size) the areas the editor asked to
// repaint must bring the screen to exactly the picture a full repaint draws.
TEST (Editor, RepaintedAreasKeepTheWindowIdenticalToAFullRepaint)
{
    Editor e;
    prepareLikeAHost (e.processor, 48000.0, 800);
    // From here the wrapper's repaint requests reach the screen's dirty areas, and present redraws
    // only those areas.
    auto& screen = Screen::attachTo (*e.wrapper);
    auto expectScreenIsCurrent = [&] (const char* after)
    {
        pumpMessages (120); // several 16 ms refreshes of the editor and its meters
        screen.present();
        const auto full = snapshot (*e.wrapper);
        // A full snapshot is the reference: any area the editor did not ask to repaint shows up
        // here as differing pixels.
        EXPECT_EQ (differingPixels (screen.image, full), 0) << "after " << after << " at " << e.wrapper->getWidth();
    };

    for (int size : { 1000, 1250 })
    {
        e.wrapper->setSize (size, size * 3 / 4);
        expectScreenIsCurrent ("a resize");
        play (e, 6);
        expectScreenIsCurrent ("audio");
        // No new audio is fed, so the editor's timers run on a feed that has stopped changing.
        expectScreenIsCurrent ("the audio stopping");
        // Gives a different target at each size: -16 dB at 1000 and -15 dB at 1250.
        setReal (e.processor, ParamIDs::target, -20.0f + (float) size / 250.0f);
        expectScreenIsCurrent ("a threshold change without audio");
        // The theme changes on each pass, so the second size begins in the dark theme.
        e.button ("themeButton").onClick();
        expectScreenIsCurrent ("a theme switch");
        play (e, 3);
        expectScreenIsCurrent ("audio in the other theme");
    }
}

// An editor that changed theme, size or both draws the same as one opened in that theme at that size.
TEST (Editor, ThemeAndSizeChangesLeaveNothingOfTheOldPicture)
{
    for (bool dark : { false, true })
        for (int size : { 1000, 1250 })
            for (auto [switchTheme, resize] : { std::pair { true, false }, { false, true }, { true, true } })
            {
                // With a resize the editor first opens at the other size (2250 - 1000 = 1250, or
                // 2250 - 1250 = 1000); otherwise it opens at the final size.
                const int firstSize = resize ? 2250 - size : size;
                Editor changed;
                // With a theme switch it starts in the opposite theme, so that the click below
                // lands on the theme being tested.
                changed.processor.darkTheme = switchTheme ? ! dark : dark;
                changed.open();
                changed.wrapper->setSize (firstSize, firstSize * 3 / 4);
                changed.ui().refreshFromFeed();
                snapshot (*changed.wrapper); // draws the first picture, and again: the second copies what it kept
                snapshot (*changed.wrapper);
                if (switchTheme)
                    changed.button ("themeButton").onClick();
                changed.wrapper->setSize (size, size * 3 / 4);
                changed.ui().refreshFromFeed();

                // The reference editor is opened directly in the theme being tested and at the
                // final size, with no earlier picture drawn.
                Editor fresh;
                fresh.processor.darkTheme = dark;
                fresh.open();
                fresh.wrapper->setSize (size, size * 3 / 4);
                fresh.ui().refreshFromFeed();
                EXPECT_EQ (differingPixels (snapshot (*changed.wrapper), snapshot (*fresh.wrapper)), 0)
                    << (dark ? "dark" : "light") << " at " << size << (switchTheme ? " after a theme switch" : "")
                    << (resize ? " after a resize" : "");
            }
}
