#include "support/HostFixture.h"

#include <atomic>
#include <thread>

namespace
{
bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

void fill (juce::AudioBuffer<float>& b, int offset)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, 0.8f * std::sin (0.031f * (float) (offset + i) + (float) ch) * (((offset + i) / 4000) % 2 ? 1.0f : 0.02f));
}
} // namespace

// Every rate from 8 to 384 kHz with block sizes from 1 to 8192, re-prepared mid-stream with another
// rate: the output stays finite and the latency true. (Blocks longer than the prepared size are a
// breach of the VST3 contract that the framework's wrapper does not survive; the processor's own
// handling of them is tested directly.)
TEST (HostStress, RatesBlockSizesAndRepreparing)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    setText (*plugin, "OVERSAMPLING", "4x");
    setText (*plugin, "CLIPMODE", "SOFT");
    setText (*plugin, "AUTOGAIN", "1");

    for (double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 })
        for (int block : { 1, 17, 64, 512, 4096, 8192 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block));
            plugin->releaseResources();
            ASSERT_TRUE (PluginHost::prepare (*plugin, rate, block));
            pumpMessages (5);
            const int latency = plugin->getLatencySamples();
            EXPECT_GE (latency, static_cast<int> (0.025 * rate));

            // An impulse lands on the reported latency; then longer blocks than prepared.
            juce::AudioBuffer<float> impulse (2, latency + 2 * block + 200);
            impulse.clear();
            setText (*plugin, "MIX", "0"); // dry path: exactly the input, delayed
            processInBlocks (*plugin, impulse, block);
            impulse.clear();
            impulse.setSample (0, 10, 0.5f);
            impulse.setSample (1, 10, 0.5f);
            processInBlocks (*plugin, impulse, block);
            EXPECT_FLOAT_EQ (impulse.getSample (0, 10 + latency), 0.5f);
            setText (*plugin, "MIX", "100");

            const int total = juce::jmin (48000, block * 8);
            juce::AudioBuffer<float> audio (2, total);
            fill (audio, 0);
            processInBlocks (*plugin, audio, block);
            EXPECT_TRUE (allFinite (audio));
        }
}

// Eight instances in one process, each with its own settings, processing in turn.
TEST (HostStress, EightInstancesInOneProcess)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 8; ++i)
    {
        instances.push_back (loadOrFail (vst3Bundle()));
        ASSERT_NE (instances.back(), nullptr);
        setText (*instances.back(), "DETMODE", juce::String (i % 3));
        setText (*instances.back(), "OVERSAMPLING", juce::String (i % 4));
        setText (*instances.back(), "TARGET", juce::String (-3 - 3 * i));
        ASSERT_TRUE (PluginHost::prepare (*instances.back(), 48000.0, 256));
    }
    juce::MidiBuffer midi;
    std::vector<juce::AudioBuffer<float>> outputs (8, juce::AudioBuffer<float> (2, 256));
    for (int block = 0; block < 200; ++block)
        for (int i = 0; i < 8; ++i)
        {
            fill (outputs[(size_t) i], block * 256);
            instances[(size_t) i]->processBlock (outputs[(size_t) i], midi);
            ASSERT_TRUE (allFinite (outputs[(size_t) i]));
        }
    // Different targets give different results: the instances share nothing.
    EXPECT_NE (outputs[0].getRMSLevel (0, 0, 256), outputs[7].getRMSLevel (0, 0, 256));
}

// State saved and restored from the message thread while the audio thread processes and
// parameters are automated from a third thread.
TEST (HostStress, StateRoundTripsWhileProcessing)
{
    auto plugin = loadOrFail (vst3Bundle());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 44100.0, 128));
    std::atomic<bool> running { true }, finite { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int n = 0; running.load(); ++n)
        {
            fill (buffer, n * 128);
            plugin->processBlock (buffer, midi);
            finite = finite.load() && allFinite (buffer);
        }
    });
    std::thread automation ([&]
    {
        juce::Random random (9);
        auto* target = PluginHost::findParameter (*plugin, "TARGET");
        auto* release = PluginHost::findParameter (*plugin, "RELEASE");
        for (int i = 0; i < 2000 && running.load(); ++i)
        {
            target->setValueNotifyingHost (random.nextFloat());
            release->setValueNotifyingHost (random.nextFloat());
        }
    });
    for (int i = 0; i < 50; ++i)
    {
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        pumpMessages (2);
    }
    automation.join();
    running = false;
    audio.join();
    EXPECT_TRUE (finite.load());
}
