// The processor in a session: the loudness readout against libebur128 at any block size and
// rate, latency announced from the message thread, and meters that miss nothing.
#include "support/Loudness.h"
#include "support/MessageLoop.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
void process (VantorelAudioProcessor& p, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, n);
        p.processBlock (view, midi);
    }
}
} // namespace

// A steady signal: the readout settles on the short-term loudness libebur128 measures of the
// output, whatever the host's block size and rate (its smoothing is a time, not a block count).
TEST (ProcessorSession, LoudnessReadoutAgreesWithLibebur128AtAnyBlockSizeAndRate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int blockSize : { 32, 512, 2048, 4096 })
        {
            SCOPED_TRACE (std::to_string ((int) rate) + " Hz, blocks of " + std::to_string (blockSize));
            VantorelAudioProcessor p;
            setReal (p, "UPWRATIO", 1.0f);
            setReal (p, "DOWNRATIO", 1.0f);
            prepareLikeAHost (p, rate, blockSize);
            const int n = (int) (8 * rate);
            // A 997 Hz sine at about -20 LUFS.
            juce::AudioBuffer<float> buffer (2, n);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * i / rate));
            process (p, buffer, blockSize);
            const double reference = Loudness::shortTerm (buffer, rate);
            ASSERT_NEAR (reference, -20.0, 1.0);
            EXPECT_NEAR (p.engine.feed.loudness.load(), reference, 0.1);
        }
}

// Host automation of LOOKAHEAD or OVERSAMPLING on the audio thread: the latency reaches the host
// from the message thread, soon after.
TEST (ProcessorSession, LatencyChangedOffTheMessageThreadIsAnnouncedFromIt)
{
    struct Watcher : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (! details.latencyChanged)
                return;
            if (! juce::MessageManager::existsAndIsCurrentThread())
                onMessageThread = false;
            ++announced;
        }
        std::atomic<int> announced { 0 };
        std::atomic<bool> onMessageThread { true };
    } watcher;

    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 512);
    p.addListener (&watcher);
    ASSERT_EQ (p.getLatencySamples(), 960);

    std::thread audio ([&] { setReal (p, "OVERSAMPLING", 2.0f); });
    audio.join();
    EXPECT_EQ (p.getLatencySamples(), 960) << "not from the automating thread";
    // The processor's timer looks every 20 ms; a loaded machine may take longer to run it.
    const auto start = juce::Time::getMillisecondCounter();
    while (p.getLatencySamples() != 1200 && juce::Time::getMillisecondCounter() - start < 2000)
        dispatchOneMessage();
    EXPECT_EQ (p.getLatencySamples(), 1200);
    EXPECT_EQ (watcher.announced.load(), 1);
    EXPECT_TRUE (watcher.onMessageThread.load());
    p.removeListener (&watcher);
}

// A single over in one 64-sample block among many, taken by the editor only after all of them
// (it refreshes every 16 ms; twelve such blocks pass at 48 kHz): the reading shows it.
TEST (ProcessorSession, AShortOverAlwaysReachesTheMeters)
{
    for (int overBlock = 0; overBlock < 12; ++overBlock)
    {
        VantorelAudioProcessor p;
        prepareLikeAHost (p, 48000.0, 64);
        // The meters see the audio after the lookahead: enough blocks for the over to get there.
        juce::AudioBuffer<float> buffer (2, 64 * 40);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (i / 64 == overBlock && i % 64 == 10) ? 1.4f : 0.1f * std::sin (0.1f * (float) i));
        process (p, buffer, 64);

        MeterFeed::Reading reading;
        p.engine.feed.take (reading);
        EXPECT_FLOAT_EQ (reading.inputPeak[0], 1.4f) << "over in block " << overBlock;
        EXPECT_FLOAT_EQ (reading.inputPeak[1], 1.4f);
        EXPECT_GT (reading.outputPeak[0], 0.5f);

        // With no block processed since, a reading stays as it was; after silence it reads 0.
        MeterFeed::Reading next = reading;
        p.engine.feed.take (next);
        EXPECT_FLOAT_EQ (next.inputPeak[0], 1.4f) << "no block since: the reading stays";
        juce::AudioBuffer<float> silence (2, 64 * 40);
        silence.clear();
        process (p, silence, 64);
        p.engine.feed.take (next);
        juce::AudioBuffer<float> quiet (2, 64);
        quiet.clear();
        process (p, quiet, 64);
        p.engine.feed.take (next);
        EXPECT_FLOAT_EQ (next.inputPeak[0], 0.0f);
    }
}

// Playback starts with the settings already in place: nothing comes out before the reported
// latency, whatever the oversampling and lookahead, the default lookahead included. (An engine
// that started from a lookahead of 0 ms until told otherwise moved its delays at the first block
// and sounded an early copy of the first notes.)
TEST (ProcessorSession, NothingComesOutBeforeTheLatencyWhenPlaybackStarts)
{
    for (int oversampling : { 0, 1, 2, 3 })
        for (float lookahead : { -1.0f, 0.0f, 20.0f }) // -1: left at its default
        {
            SCOPED_TRACE ("oversampling " + std::to_string (oversampling) + ", lookahead " + std::to_string (lookahead));
            VantorelAudioProcessor p;
            setReal (p, "OVERSAMPLING", (float) oversampling);
            if (lookahead >= 0.0f)
                setReal (p, "LOOKAHEAD", lookahead);
            prepareLikeAHost (p, 48000.0, 512);
            const int latency = p.getLatencySamples();

            juce::AudioBuffer<float> buffer (2, 4800);
            juce::Random random (7);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
            process (p, buffer, 512);

            // The oversampler's filters may ring ahead of the latency by their own length: 5 ms.
            const int silentUntil = juce::jmax (0, latency - 240);
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ (buffer.getMagnitude (ch, 0, silentUntil), 0.0f) << "channel " << ch << ", latency " << latency;
            EXPECT_GT (buffer.getMagnitude (0, latency, 480), 0.01f) << "the signal arrives at the latency";
        }
}
