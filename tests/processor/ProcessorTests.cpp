/*
 * Drives the processor as a host would. It covers identity and program queries, accepted bus
 * layouts, and latency as a function of lookahead, oversampling and sample rate. It also checks
 * bypass as an exact delay, dry output, oversized blocks, repreparing, auto-gain measurement
 * restarts and meters frozen in bypass. layout builds a layout whose key bus is disabled, and run
 * feeds a buffer to processBlock in fixed-size blocks. Many tests set MIX to 0 or both ratios to
 * 1, so the output is the input delayed by the reported latency and sample positions can be
 * checked exactly.
 */
#include "engine/EngineView.h"
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Only the main input and output vary here; the second input bus is the key, which is always off
// in these layouts.
juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.inputBuses.add (juce::AudioChannelSet::disabled()); // the key
    l.outputBuses.add (out);
    return l;
}

void run (VantorelAudioProcessor& p, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    TestSignals::inBlocks (buffer, blockSize, [&] (juce::AudioBuffer<float>& b) { p.processBlock (b, midi); });
}
} // namespace

TEST (Processor, Identity)
{
    VantorelAudioProcessor p;
    EXPECT_EQ (p.getName(), "Vantorel");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_FALSE (p.supportsMPE());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // Program 3 does not exist, and renaming is ignored: the one program stays current and keeps
    // its name "Default".
    p.setCurrentProgram (3);
    p.changeProgramName (0, "x");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // BYPASS is an ordinary parameter, not one handed to the host as its bypass control.
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
}

TEST (Processor, AcceptsOnlyMatchingMonoOrStereo)
{
    VantorelAudioProcessor p;
    using S = juce::AudioChannelSet;
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (S::mono(), S::mono())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (S::stereo(), S::stereo())));
    // Mono in with stereo out and the reverse are both refused, as are all surround layouts.
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (S::mono(), S::stereo())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (S::stereo(), S::mono())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (S::create5point1(), S::create5point1())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (S::quadraphonic(), S::quadraphonic())));
}

TEST (Processor, LatencyFollowsLookaheadAndOversampling)
{
    VantorelAudioProcessor p;
    setReal (p, "OVERSAMPLING", 1.0f);
    // Changing parameters before the first prepare leaves the latency at 0.
    EXPECT_EQ (p.getLatencySamples(), 0) << "no latency before the first prepare";
    setReal (p, "OVERSAMPLING", 0.0f);

    prepareLikeAHost (p, 48000.0, 512);
    // With the default 5.1 ms lookahead at 48 kHz the latency is 960, that is 20 ms, not 5.1 ms.
    EXPECT_EQ (p.getLatencySamples(), 960);

    for (float ms : { 0.1f, 10.0f, 20.0f })
    {
        setReal (p, "LOOKAHEAD", ms);
        // Any nonzero lookahead reports the same 20 ms.
        EXPECT_EQ (p.getLatencySamples(), 960) << ms;
    }
    for (float choice : { 1.0f, 2.0f, 3.0f })
    {
        setReal (p, "OVERSAMPLING", choice);
        // Every oversampling factor adds the same 240 samples (5 ms), giving 960 + 240.
        EXPECT_EQ (p.getLatencySamples(), 1200) << choice;
    }
    setReal (p, "LOOKAHEAD", 0.0f);
    // Oversampling alone gives 240, and with neither option the latency falls to 0.
    EXPECT_EQ (p.getLatencySamples(), 240);
    setReal (p, "OVERSAMPLING", 0.0f);
    EXPECT_EQ (p.getLatencySamples(), 0);

    setReal (p, "LOOKAHEAD", 5.1f);
    setReal (p, "OVERSAMPLING", 3.0f);
    prepareLikeAHost (p, 44100.0, 256);
    // At 44.1 kHz with 8x oversampling the latency is 25 ms, 1102.5 truncated to 1102.
    EXPECT_EQ (p.getLatencySamples(), 1102);
}

TEST (Processor, EverySampleRateFromEightToThreeEightyFourKilohertz)
{
    for (double rate : { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        VantorelAudioProcessor p;
        prepareLikeAHost (p, rate, 256);
        // The latency is 20 ms truncated: 11025 Hz gives 220, and 384 kHz gives 7680.
        const int latency = static_cast<int> (20 * 0.001 * rate);
        EXPECT_EQ (p.getLatencySamples(), latency);

        auto buffer = TestSignals::impulse (2, latency + 600, 3, 0.1f);
        // The ratios are set to 1 after prepare, so the impulse at sample 3 must come out
        // unchanged in place, at 3 plus the latency.
        setReal (p, "UPWRATIO", 1.0f);
        setReal (p, "DOWNRATIO", 1.0f);
        run (p, buffer, 256);
        EXPECT_EQ (TestSignals::peakIndex (buffer), 3 + latency);
    }
}

TEST (Processor, BypassIsABitExactDelayByTheReportedLatency)
{
    VantorelAudioProcessor p;
    // MAKEUP at +12 dB would change the output if bypass let the engine through.
    setReal (p, "BYPASS", 1.0f); // bypassed from the start, as a restored session may be
    setReal (p, "MAKEUP", 12.0f);
    prepareLikeAHost (p, 48000.0, 128);
    auto buffer = TestSignals::make (2, 3000, TestSignals::ramp);
    const auto input = buffer;
    run (p, buffer, 128);
    EXPECT_EQ (p.getLatencySamples(), 960);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 960; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0f);
        for (int i = 0; i + 960 < 3000; ++i)
            ASSERT_EQ (buffer.getSample (ch, i + 960), input.getSample (ch, i));
    }
}

TEST (Processor, MixAndInputGainReachTheEngine)
{
    VantorelAudioProcessor p;
    setReal (p, "INPUT", 12.0f);
    setReal (p, "MIX", 0.0f);
    prepareLikeAHost (p, 48000.0, 256);
    auto buffer = TestSignals::make (2, 3000, TestSignals::ramp);
    run (p, buffer, 256);
    // With MIX at 0, channel 1 is the unscaled ramp delayed by 960 even with INPUT at +12 dB, so
    // the dry output carries no input gain.
    for (int i = 960; i < 3000; ++i)
        ASSERT_EQ (buffer.getSample (1, i), TestSignals::ramp (1, i - 960));
}

TEST (Processor, BlocksLongerThanPreparedAreProcessedWhole)
{
    VantorelAudioProcessor p;
    setReal (p, "MIX", 0.0f);
    prepareLikeAHost (p, 48000.0, 64);
    auto buffer = TestSignals::make (2, 5000, TestSignals::ramp);
    juce::MidiBuffer midi;
    // One 5000-sample call after preparing for 64-sample blocks must still give the whole delayed
    // ramp.
    p.processBlock (buffer, midi);
    for (int i = 960; i < 5000; ++i)
        ASSERT_EQ (buffer.getSample (0, i), TestSignals::ramp (0, i - 960));
}

TEST (Processor, RepreparingWithOtherRatesAndBlockSizes)
{
    VantorelAudioProcessor p;
    for (auto [rate, block] : { std::pair { 44100.0, 512 }, { 96000.0, 32 }, { 22050.0, 4096 }, { 48000.0, 1 } })
    {
        prepareLikeAHost (p, rate, block);
        setReal (p, "MIX", 0.0f);
        const int latency = p.getLatencySamples();
        // Each prepare sets the latency for the new rate, even after releaseResources, and down to
        // 1-sample blocks.
        EXPECT_EQ (latency, static_cast<int> (0.02 * rate));
        auto buffer = TestSignals::impulse (2, latency + 100, 7);
        run (p, buffer, block);
        EXPECT_EQ (TestSignals::peakIndex (buffer), 7 + latency);
        p.releaseResources();
    }
}

TEST (Processor, AutoGainMeasuresAgainOnlyWhenTheDynamicsChange)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 512);
    setReal (p, "AUTOGAIN", 1.0f);
    // Seven seconds of sine is more than the six seconds of programme after which the correction
    // is held.
    auto buffer = TestSignals::make (2, 7 * 48000, [] (int, int i) { return 0.5f * std::sin (0.05f * (float) i); });
    run (p, buffer, 512);
    ASSERT_FALSE (EngineView (p.engine).autoGainMeasuring()) << "six seconds of programme heard: the correction is held";
    EXPECT_TRUE (p.engine.feed.autoGainSettled.load());

    for (auto [id, value] : { std::pair { "MAKEUP", 10.0f }, { "MIX", 50.0f }, { "CLIPMODE", 1.0f } })
    {
        setReal (p, id, value);
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        run (p, block, 512);
        // Each change is followed by one silent 512-sample block before measuring stops being
        // checked.
        EXPECT_FALSE (EngineView (p.engine).autoGainMeasuring()) << id << " does not restart the measurement";
    }

    setReal (p, "TARGET", -20.0f);
    auto block = TestSignals::make (2, 512, [] (int, int i) { return 0.5f * std::sin (0.05f * (float) i); });
    run (p, block, 512);
    EXPECT_TRUE (EngineView (p.engine).autoGainMeasuring()) << "TARGET restarts it";
    // Only one 512-sample block (about 0.011 s at 48 kHz) has been heard since the restart.
    EXPECT_LT (EngineView (p.engine).autoGainProgrammeSeconds(), 0.1);
}

TEST (Processor, BypassLeavesTheMeterFeedAlone)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 256);
    auto buffer = TestSignals::make (2, 2560, [] (int, int i) { return 0.5f * std::sin (0.05f * (float) i); });
    run (p, buffer, 256);
    const float peak = p.engine.feed.inputPeak[0].load();
    const float loudness = p.engine.feed.loudness.load();
    const int index = p.engine.feed.waveform.getWriteIndex();
    ASSERT_GT (peak, 0.4f);

    // Once bypass has faded in, the meters hold what they showed.
    setReal (p, "BYPASS", 1.0f);
    juce::AudioBuffer<float> silence (2, 2560);
    silence.clear();
    // The first 1024 samples of the silent buffer, four 256-sample blocks, give the bypass fade
    // time to finish; the peak may still rise while it does.
    juce::AudioBuffer<float> fade (silence.getArrayOfWritePointers(), 2, 0, 1024);
    run (p, fade, 256);
    const float peakWhenBypassed = p.engine.feed.inputPeak[0].load();
    const float loudnessWhenBypassed = p.engine.feed.loudness.load();
    const int indexWhenBypassed = p.engine.feed.waveform.getWriteIndex();
    EXPECT_GE (peakWhenBypassed, peak) << "the peak gathered before is still there to be shown";
    EXPECT_NE (loudnessWhenBypassed, -72.0f);
    (void) loudness;
    (void) index;
    // This is the whole silent buffer, its first 1024 samples included. Peak, loudness and the
    // waveform write index must not move while bypassed.
    run (p, silence, 256);
    EXPECT_EQ (p.engine.feed.inputPeak[0].load(), peakWhenBypassed);
    EXPECT_EQ (p.engine.feed.loudness.load(), loudnessWhenBypassed);
    EXPECT_EQ (p.engine.feed.waveform.getWriteIndex(), indexWhenBypassed);
}
