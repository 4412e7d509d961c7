#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// The editor's timer reads the feed while the audio thread writes it; neither waits. A reader
// copies the history and loads every scalar while blocks run and auto gain is switched from a
// third thread; the ThreadSanitizer build must stay silent.
TEST (MeterFeedThreads, ReaderCopiesWhileTheAudioThreadWrites)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 256);
    auto& feed = p.engine.feed;

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int n = 0; running.load() || n < 400; ++n)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.7f * std::sin (0.02f * (float) (n * 256 + i)) * ((n / 50) % 2 ? 1.0f : 0.05f));
            p.processBlock (buffer, midi);
        }
    });

    std::thread switcher ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            setReal (p, "AUTOGAIN", (float) (i % 2));
            setReal (p, "TARGET", -5.0f - (float) (i % 20));
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::vector<WaveformPoint> points (WaveformHistory::pointCount);
    bool sane = true;
    for (int round = 0; round < 300; ++round)
    {
        feed.waveform.copyOldestFirst (points.data());
        for (const auto& point : points)
            sane = sane && point.inputLevel >= -96.0f && point.inputLevel <= 6.0f && point.reduction >= 0.0f && point.reduction <= 100.0f;
        float sum = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            sum += feed.inputPeak[ch].load() + feed.inputRms[ch].load() + feed.outputPeak[ch].load() + feed.outputRms[ch].load();
        sum += feed.gainReduction.load() + feed.gainIncrease.load() + feed.loudness.load() + feed.autoGainAmount.load();
        sane = sane && std::isfinite (sum);
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }

    switcher.join();
    running = false;
    audio.join();
    EXPECT_TRUE (sane);
    EXPECT_LE (std::abs (feed.autoGainAmount.load()), 24.0f);
}
