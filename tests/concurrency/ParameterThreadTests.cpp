/*
 * Runs the processor's blocks on one thread while another thread automates every parameter or
 * saves and restores state, and checks that the output stays finite and that the settings end
 * where the last write left them.
 */
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Hosts automate from a thread of their own while the audio thread runs. Every parameter is moved
// from another thread while blocks are processed; the output must stay finite and the
// ThreadSanitizer build must report no race.
TEST (ParameterThreads, AllParametersMovedWhileBlocksRun)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 256);

    // Shared between the two threads; only atomics cross them, so the test adds no race of its own
    // for ThreadSanitizer to report.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int n = 0;
        // Keeps going until stopped and until at least 200 blocks have run, so the block count
        // check below holds even if the automation finishes first.
        while (running.load() || n < 200)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.01f * (float) (n * 256 + i)));
            p.processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (buffer.getSample (0, i)))
                    finite = false;
            blocks.store (++n);
        }
    });

    // Moves each parameter in Parameters::ids to a random normalised value, 600 times over, from
    // whichever thread runs it.
    auto automate = [&] (int seed)
    {
        juce::Random random (seed);
        for (int round = 0; round < 600; ++round)
            for (auto* id : Parameters::ids)
            {
                auto* param = p.apvts.getParameter (id);
                param->setValueNotifyingHost (random.nextFloat());
            }
    };

    std::thread host (automate, 1);
    host.join();
    running = false;
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_GE (blocks.load(), 200);
    const int latency = p.getLatencySamples();
    // Whatever the oversampling and lookahead were left at, the reported latency must be one of
    // these four values.
    EXPECT_TRUE (latency == 0 || latency == 240 || latency == 960 || latency == 1200) << latency;
}

TEST (ParameterThreads, StateSavedAndRestoredWhileBlocksRun)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 44100.0, 128);
    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        while (running.load())
        {
            // Each block is silence with a single unit impulse at its first sample.
            buffer.clear();
            buffer.setSample (0, 0, 1.0f);
            p.processBlock (buffer, midi);
        }
    });

    // Each round moves TARGET and LOOKAHEAD first (lookahead cycles through 0, 5 and 10), so every
    // saved state differs from the one before it.
    for (int i = 0; i < 200; ++i)
    {
        setReal (p, "TARGET", -1.0f - (float) (i % 29));
        setReal (p, "LOOKAHEAD", (float) (i % 3) * 5.0f);
        juce::MemoryBlock state;
        p.getStateInformation (state);
        p.setStateInformation (state.getData(), (int) state.getSize());
    }
    running = false;
    audio.join();
    // The last round has i = 199, and 199 % 29 = 25, so the restored target is -1 - 25 = -26.
    EXPECT_NEAR (real (p, "TARGET"), -1.0f - (float) (199 % 29), 1e-4f);
}
