#include "EditorFixture.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

// The transfer curve: built from the parameters, it must say what the engine's own curves, floor
// and ceilings give (and what a steady tone through the engine really gets); its dot stands where
// the engine says the detector and the gain are.

namespace
{
// Settings reach the engine with the next processed block, and its curves glide to them over up
// to a few seconds: three seconds of silence.
void takeUp (VantorelAudioProcessor& p)
{
    juce::AudioBuffer<float> silence (2, 512);
    juce::MidiBuffer midi;
    for (int n = 0; n < 3 * 48000 / 512; ++n)
    {
        silence.clear();
        p.processBlock (silence, midi);
    }
}

float makeupOf (VantorelAudioProcessor& p) { return real (p, ParamIDs::makeup); }
} // namespace

TEST (TransferCurve, PointsAreTheEnginesStaticGainForEveryFactoryPreset)
{
    Editor e;
    e.processor.showCurve = true;
    e.open();
    prepareLikeAHost (e.processor, 48000.0, 512);
    const auto presets = FactoryPresets::embedded();
    ASSERT_GE (presets.size(), 8u);
    for (const auto& preset : presets)
    {
        FactoryPresets::apply (preset, e.processor.apvts);
        takeUp (e.processor);
        pumpMessages (20);
        const auto& points = byId<TransferCurve> (e.ui(), "transferCurve").points();
        ASSERT_EQ (points.size(), (size_t) TransferCurve::pointCount);
        float worst = 0.0f;
        for (const auto& point : points)
        {
            const float expected = point.x + e.processor.engine.staticGainDb (point.x) + makeupOf (e.processor);
            worst = juce::jmax (worst, std::abs (point.y - expected));
        }
        EXPECT_LE (worst, 0.05f) << preset.name;
    }
}

// An independent check: steady tones through the engine settle on the gain the curve gives at the
// level the engine publishes, and the dot stands there.
TEST (TransferCurve, SteadyTonesSettleOnTheCurveAndTheDotShowsThem)
{
    for (const int mode : { 0, 1 }) // RMS, Peak
    {
        for (const float amplitudeDb : { -50.0f, -36.0f, -26.0f, -18.0f, -6.0f })
        {
            Editor e;
            e.processor.showCurve = true;
            e.open();
            setReal (e.processor, ParamIDs::detectorMode, (float) mode);
            setReal (e.processor, ParamIDs::lookahead, 0.0f);
            prepareLikeAHost (e.processor, 48000.0, 512);
            const float a = juce::Decibels::decibelsToGain (amplitudeDb);
            double in = 0.0, out = 0.0;
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer midi;
            for (int n = 0; n < 200; ++n)
            {
                for (int i = 0; i < 512; ++i)
                    for (int ch = 0; ch < 2; ++ch)
                        block.setSample (ch, i, a * std::sin (juce::MathConstants<float>::twoPi * 4000.0f * (float) (n * 512 + i) / 48000.0f));
                if (n >= 180)
                    for (int i = 0; i < 512; ++i)
                        in += (double) block.getSample (0, i) * block.getSample (0, i);
                e.processor.processBlock (block, midi);
                if (n >= 180)
                    for (int i = 0; i < 512; ++i)
                        out += (double) block.getSample (0, i) * block.getSample (0, i);
            }
            e.ui().refreshFromFeed();
            const auto& feed = e.processor.engine.feed;
            const float level = juce::Decibels::gainToDecibels (feed.detectorLevel.load());
            const float measured = (float) (10.0 * std::log10 (out / in));
            const auto& view = byId<TransferCurve> (e.ui(), "transferCurve");
            // The curve at the published level, between its points.
            const auto& points = view.points();
            const float step = (TransferCurve::highestDb - TransferCurve::lowestDb) / (float) (TransferCurve::pointCount - 1);
            const auto i = (size_t) juce::jlimit (0, TransferCurve::pointCount - 2, (int) ((level - TransferCurve::lowestDb) / step));
            const float t = (level - points[i].x) / step;
            const float curveOut = points[i].y + t * (points[i + 1].y - points[i].y);
            EXPECT_NEAR (measured, curveOut - level, 0.25f) << "mode " << mode << " at " << amplitudeDb << " dBFS";

            const auto dot = view.operatingPoint();
            EXPECT_FLOAT_EQ (dot.x, level);
            EXPECT_NEAR (dot.y, level + juce::Decibels::gainToDecibels (feed.appliedGain.load()), 1e-4f);
            EXPECT_NEAR (dot.y - dot.x, measured, 0.25f);
        }
    }
}

TEST (TransferCurve, TheSwitchShowsItIsSavedAndTheDotStandsWhereItsLevelsPutIt)
{
    Editor e;
    auto& view = byId<TransferCurve> (e.ui(), "transferCurve");
    EXPECT_FALSE (view.isVisible());
    e.button ("curveButton").onClick();
    EXPECT_TRUE (view.isVisible());
    EXPECT_TRUE (e.processor.showCurve.load());
    juce::MemoryBlock state;
    e.processor.getStateInformation (state);
    VantorelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (restored.showCurve.load());

    // A parameter that shapes the curve moves it; one that does not, does not.
    const auto before = view.points();
    setReal (e.processor, ParamIDs::attack, 30.0f);
    EXPECT_EQ (view.points(), before);
    setReal (e.processor, ParamIDs::target, -20.0f);
    EXPECT_NE (view.points(), before);

    view.setOperatingPoint (-30.0f, -28.0f);
    view.setOperatingPoint (-29.0f, -27.5f);
    const auto picture = snapshot (e.ui());
    keep (picture, "editor-curve-light");
    e.button ("themeButton").onClick();
    keep (snapshot (e.ui()), "editor-curve-dark");
    int dotPixels = 0;
    const auto centre = e.ui().getLocalPoint (&view, view.positionOf ({ -29.0f, -27.5f })).roundToInt();
    for (int y = centre.y - 2; y <= centre.y + 2; ++y)
        for (int x = centre.x - 2; x <= centre.x + 2; ++x)
            dotPixels += rgbAt (picture, x, y) == (Palette::light().caution.getARGB() & 0xffffffu) ? 1 : 0;
    EXPECT_GT (dotPixels, 10) << "the dot is drawn where the levels put it";
}
