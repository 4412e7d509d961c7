#include "editor/Layout.h"
#include "editor/ResizableWrapper.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorFixture.h"

#include <benchmark/benchmark.h>

// The editor: a full repaint into an image at two window sizes, one refresh from the meter
// feed (the 16 ms timer's work), and making the plug-in and opening its editor.

namespace
{
struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juce;
    VantorelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    Fixture()
    {
        prepareLikeAHost (processor, 48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int n = 0; n < 600; ++n) // a few seconds of history in the feed
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.7f * std::sin (0.02f * (float) (n * 512 + i)) * (n % 100 < 50 ? 1.0f : 0.1f));
            processor.processBlock (buffer, midi);
        }
        editor.reset (processor.createEditor());
        ui().refreshFromFeed();
    }

    VantorelEditorComponent& ui() { return dynamic_cast<ResizableWrapper&> (*editor).getEditorComponent(); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void fullRepaint (benchmark::State& state)
{
    auto& f = fixture();
    const int width = static_cast<int> (state.range (0));
    f.editor->setSize (width, width * 3 / 4);
    juce::Image image (juce::Image::ARGB, f.editor->getWidth(), f.editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        f.editor->paintEntireComponent (g, true);
    }
    state.SetLabel (juce::String (f.editor->getWidth()) .toStdString() + "x" + juce::String (f.editor->getHeight()).toStdString());
}

// What one timer tick repaints: the graph's area (with the picture over it) and the four meters.
void graphFrame (benchmark::State& state)
{
    auto& f = fixture();
    f.editor->setSize (1000, 750);
    juce::Image image (juce::Image::ARGB, 1000, 750, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (Layout::graph.rect());
        f.editor->paintEntireComponent (g, true);
        for (auto* id : { "inputMeterL", "inputMeterR", "outputMeterL", "outputMeterR" })
        {
            juce::Graphics mg (image);
            mg.reduceClipRegion (boundsInEditor (f.ui(), byId (f.ui(), id)));
            f.editor->paintEntireComponent (mg, true);
        }
    }
}

// The same with audio running: before each frame the engine writes a new record of the level
// graph (outside the timing) and the timer takes it, so the graph must be drawn afresh. Argument 1:
// with the transfer curve shown over the graph (its operating point moving every frame).
void graphFrameWithAudio (benchmark::State& state)
{
    auto& f = fixture();
    f.editor->setSize (1000, 750);
    const bool curve = state.range (0) != 0;
    if (f.processor.showCurve.load() != curve)
        byId<juce::TextButton> (f.ui(), "curveButton").onClick();
    juce::Image image (juce::Image::ARGB, 1000, 750, true);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int n = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int block = 0; block < 2; ++block, ++n) // 1024 samples: at least one 800-sample record
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.7f * std::sin (0.02f * (float) (n * 512 + i)) * (n % 100 < 50 ? 1.0f : 0.1f));
            f.processor.processBlock (buffer, midi);
        }
        state.ResumeTiming();
        f.ui().refreshFromFeed();
        juce::Graphics g (image);
        g.reduceClipRegion (Layout::graph.rect());
        f.editor->paintEntireComponent (g, true);
    }
}

void timerTick (benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state)
        f.ui().refreshFromFeed();
}

void openEditor (benchmark::State& state)
{
    fixture();
    for (auto _ : state)
    {
        VantorelAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());
    }
}
} // namespace

BENCHMARK (fullRepaint)->Arg (1000)->Arg (1250)->Unit (benchmark::kMillisecond);
BENCHMARK (graphFrame)->Unit (benchmark::kMillisecond);
BENCHMARK (graphFrameWithAudio)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (timerTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (openEditor)->Unit (benchmark::kMillisecond)->Iterations (20);

BENCHMARK_MAIN();
