/*
 * Two long soak tests push 30 minutes of 48 kHz audio through a processor prepared as a host would
 * prepare it. The first test sweeps parameters over programme-like input and checks after every
 * block that the output and the engine's internal sums stay finite or non-negative. It also prints
 * processing time for the first and last minute. The second test holds a steady 1 kHz sine through
 * flat curves and checks that the reported loudness after 30 minutes is within 0.01 of its value
 * at 10 s.
 */
#include "engine/EngineView.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

// Thirty minutes of audio, rendered offline (a few seconds), through the processor.
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
// 30 × 60 × 48000 / 512 = 168750 blocks.
constexpr int blocksIn30Minutes = static_cast<int> (30.0 * 60.0 * rate / block);
} // namespace

TEST (Soak, ThirtyMinutesWithEveryParameterSwept)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // A fixed seed makes the parameter sweeps and the noise the same on every run.
    juce::Random random (30);
    double firstMinute = 0.0, lastMinute = 0.0;
    // 60 × 48000 / 512 = 5625 blocks per minute.
    const int blocksPerMinute = static_cast<int> (60.0 * rate / block);
    float largest = 0.0f;

    for (int b = 0; b < blocksIn30Minutes; ++b)
    {
        // Sweep a few parameters every block and every parameter now and then.
        const float phase = (float) b / (float) blocksPerMinute;
        // Completes one cycle per minute between -27 and -3.
        setReal (p, "TARGET", -15.0f + 12.0f * std::sin (phase * 6.2831853f));
        // Swings between 0.005 and 20.005.
        setReal (p, "ATTACK", 0.005f + 20.0f * (0.5f + 0.5f * std::sin (phase * 3.7f)));
        // Fires at block 0 and every 997th block after. Every parameter except BYPASS gets a
        // random normalised value.
        if (b % 997 == 0)
            for (auto* id : Parameters::ids)
                if (juce::String (id) != "BYPASS")
                    p.apvts.getParameter (id)->setValueNotifyingHost (random.nextFloat());

        // Programme-like input: bursts, silence, tones, occasional full-scale noise.
        const int section = (b / 400) % 4;
        // The input kind changes every 400 blocks and cycles through four sections: tone, silence,
        // quiet tone, noise.
        for (int i = 0; i < block; ++i)
        {
            const float t = (float) (b * block + i);
            float x = 0.0f;
            if (section == 0) x = 0.7f * std::sin (0.05f * t);
            else if (section == 1) x = 0.0f;
            else if (section == 2) x = 0.02f * std::sin (0.011f * t);
            else x = random.nextFloat() * 2.0f - 1.0f;
            buffer.setSample (0, i, x);
            // The right channel is the inverse of the left.
            buffer.setSample (1, i, -x);
        }

        // Only `processBlock` is timed, not signal generation or the checks.
        const auto start = std::chrono::steady_clock::now();
        p.processBlock (buffer, midi);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        if (b < blocksPerMinute) firstMinute += seconds;
        if (b >= blocksIn30Minutes - blocksPerMinute) lastMinute += seconds;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float y = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (y)) << "block " << b;
                largest = std::max (largest, std::abs (y));
            }
        // The running sums are checked on every block, so a negative drift is caught in the block
        // where it appears.
        ASSERT_GE (EngineView (p.engine).detectorRunningSum(), 0.0);
        ASSERT_GE (EngineView (p.engine).outputMeterRunningSum (0), 0.0);
        ASSERT_GE (EngineView (p.engine).outputMeterRunningSum (1), 0.0);
        ASSERT_TRUE (std::isfinite (p.engine.feed.loudness.load()));
    }

    // CPU per block, first and last minute (a figure for the notes, not a pass/fail check).
    std::printf ("soak: first minute %.1f ms, last minute %.1f ms of processing; largest output %.2f\n",
                 firstMinute * 1000.0, lastMinute * 1000.0, largest);
}

TEST (Soak, LoudnessOfASteadySignalDoesNotDrift)
{
    VantorelAudioProcessor p;
    // Ratios of 1 flatten both gain curves, so the sine's loudness should hold steady.
    setReal (p, "UPWRATIO", 1.0f);
    setReal (p, "DOWNRATIO", 1.0f);
    prepareLikeAHost (p, rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // 48000 / 48 = 1000 Hz. Taking the index modulo the period keeps the sin argument small and
    // makes every period identical.
    const int period = 48; // 1 kHz, an exact number of samples per period
    float afterTenSeconds = 0.0f;
    for (int b = 0; b < blocksIn30Minutes; ++b)
    {
        for (int i = 0; i < block; ++i)
        {
            const float x = 0.5f * std::sin (6.2831853f * (float) ((b * block + i) % period) / (float) period);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        p.processBlock (buffer, midi);
        // Block 937, which is 10 × 48000 / 512 rounded down.
        if (b == static_cast<int> (10.0 * rate / block))
            afterTenSeconds = p.engine.feed.loudness.load();
    }
    const float afterThirtyMinutes = p.engine.feed.loudness.load();
    std::printf ("soak: loudness after 10 s %.4f LUFS, after 30 min %.4f LUFS\n", afterTenSeconds, afterThirtyMinutes);
    EXPECT_NEAR (afterThirtyMinutes, afterTenSeconds, 0.01f);
}
