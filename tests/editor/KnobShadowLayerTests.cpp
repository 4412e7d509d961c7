#include "EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
// Knobs at their ends and in between, so that the value arcs meet the shadows at every angle.
void spreadKnobs (VantorelAudioProcessor& p)
{
    const std::pair<const char*, float> values[] = { { ParamIDs::attack, 0.0f },       { ParamIDs::release, 1.0f },
                                                     { ParamIDs::upwardRatio, 0.37f }, { ParamIDs::downwardRatio, 0.81f },
                                                     { ParamIDs::range, 0.0f },        { ParamIDs::makeup, 0.5f } };
    for (auto [id, normalised] : values)
        p.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}

// A cached image that paints its component just as the component paints without one. The layer
// steps aside for any component on the way that holds a cached image of its own, so under this
// one every knob resamples its shadow where it draws it.
class PaintedAsUsual : public juce::CachedComponentImage
{
public:
    explicit PaintedAsUsual (juce::Component& c) : owner (c) {}
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

private:
    juce::Component& owner;
};

// The window with every knob's shadow resampled in this repaint, not copied from the layer.
juce::Image withShadowsResampled (Editor& e)
{
    auto& ui = e.ui();
    const int copies = e.lookAndFeel().knobShadowLayer().copies();
    ui.setCachedComponentImage (new PaintedAsUsual (ui));
    auto image = snapshot (*e.wrapper);
    ui.setCachedComponentImage (nullptr);
    EXPECT_EQ (e.lookAndFeel().knobShadowLayer().copies(), copies) << "a shadow came from the layer";
    return image;
}
} // namespace

// At every scaled size the shadows copied from the layer leave the window exactly as resampling
// each shadow in every repaint drew it, the first time (when the layer is drawn) and afterwards
// (when it is only copied); each shadow is resampled once, not in every repaint.
TEST (KnobShadowLayer, DrawsTheWindowExactlyAsResamplingEveryShadowDid)
{
    for (bool spread : { false, true })
        for (int size : { 750, 877, 1001, 1111, 1183, 1250 })
        {
            Editor e;
            if (spread)
                spreadKnobs (e.processor);
            e.wrapper->setSize (size, size * 3 / 4);
            e.ui().refreshFromFeed();
            auto& lf = e.lookAndFeel();
            const auto where = juce::String (size) + (spread ? ", knobs spread" : ", defaults");

            withShadowsResampled (e); // the window's picture cache drawn (its first repaint may differ at the edge)
            const auto resampled = withShadowsResampled (e);
            EXPECT_EQ (lf.knobShadowLayer().renders(), 0) << where;
            const auto first = snapshot (*e.wrapper);
            const int rendered = lf.knobShadowLayer().renders();
            const auto second = snapshot (*e.wrapper);

            EXPECT_EQ (differingPixels (resampled, first), 0) << where;
            EXPECT_EQ (differingPixels (resampled, second), 0) << where;
            EXPECT_GT (rendered, 0) << where;
            EXPECT_EQ (lf.knobShadowLayer().renders(), rendered) << where << ": the second repaint resampled again";
            EXPECT_GE (lf.knobShadowLayer().copies(), 2 * rendered) << where;
        }
}

// A knob turned keeps its shadow in the layer; a resize draws the layer afresh and still matches.
TEST (KnobShadowLayer, TurningAKnobCopiesAndResizingRedraws)
{
    Editor e;
    e.wrapper->setSize (1250, 937);
    auto& lf = e.lookAndFeel();
    snapshot (*e.wrapper);
    const int rendered = lf.knobShadowLayer().renders();
    setReal (e.processor, ParamIDs::attack, 30.0f);
    pumpMessages (50);
    snapshot (*e.wrapper);
    EXPECT_EQ (lf.knobShadowLayer().renders(), rendered);

    e.wrapper->setSize (1111, 833);
    snapshot (*e.wrapper);
    EXPECT_GT (lf.knobShadowLayer().renders(), rendered);
    const auto copied = snapshot (*e.wrapper);
    EXPECT_EQ (differingPixels (withShadowsResampled (e), copied), 0);
}

// At the design size the shadows land on whole pixels and are plain copies already: no layer.
TEST (KnobShadowLayer, AtTheDesignSizeNoLayerIsMade)
{
    Editor e;
    e.wrapper->setSize (1000, 750);
    snapshot (*e.wrapper);
    EXPECT_EQ (e.lookAndFeel().knobShadowLayer().renders(), 0);
    EXPECT_EQ (e.lookAndFeel().knobShadowLayer().copies(), 0);
}
