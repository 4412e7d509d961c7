/*
 * Tests the engine's frame around its dynamics: latency figures, the delay lines and the dry/wet
 * mix. Each test configures through set, then calls prepare with a rate and block size, then
 * processes buffers in blocks. EngineView reads the lookahead and alignment delay lengths. The
 * static latencyFor gives the nominal latency, and reportedLatencyFor gives what a prepared engine
 * reports, which grows only where the oversampling filters need more. Impulse and ramp signals
 * then check that output appears exactly that late and that mixing, chunking, unprepared use and
 * makeup gain behave.
 */
#include "engine/EngineView.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

TEST (EngineFrame, LatencyFigures)
{
    // In these cases any nonzero lookahead yields 20 ms (960 at 48 kHz, 882 at 44.1 kHz), and
    // oversampling adds 5 ms. For example, 1200 is 25 ms at 48 kHz, and 882 + 220 = 1102 at 44.1
    // kHz with each part truncated. A rate of zero gives zero.
    EXPECT_EQ (DynamicsEngine::latencyFor (5.1f, 0, 48000.0), 960);
    EXPECT_EQ (DynamicsEngine::latencyFor (5.1f, 1, 48000.0), 1200);
    EXPECT_EQ (DynamicsEngine::latencyFor (0.1f, 3, 44100.0), 1102);
    EXPECT_EQ (DynamicsEngine::latencyFor (20.0f, 0, 44100.0), 882);
    EXPECT_EQ (DynamicsEngine::latencyFor (0.0f, 0, 96000.0), 0);
    EXPECT_EQ (DynamicsEngine::latencyFor (0.0f, 2, 96000.0), 480);
    EXPECT_EQ (DynamicsEngine::latencyFor (5.1f, 0, 0.0), 0);
}

TEST (EngineFrame, ReportedLatencyGrowsOnlyWhereTheFiltersNeedIt)
{
    auto engine = makeDefaultEngine();
    engine->prepare (48000.0, 512);
    for (int choice = 1; choice <= 3; ++choice)
    {
        // At 48 kHz the prepared figure equals the nominal one: 1200 with lookahead, or 240 (5 ms)
        // for the filters alone.
        EXPECT_EQ (engine->reportedLatencyFor (5.1f, choice, 48000.0), 1200);
        EXPECT_EQ (engine->reportedLatencyFor (0.0f, choice, 48000.0), 240);
    }
    // At 8 kHz, 5 ms is only 40 samples, too short for the filters' own delay, so the reported
    // figures rise above the nominal ones.
    engine->prepare (8000.0, 512);
    EXPECT_EQ (engine->reportedLatencyFor (0.0f, 1, 8000.0), 49) << "the 2x filters' own delay, more than 5 ms (40 samples)";
    EXPECT_EQ (engine->reportedLatencyFor (0.0f, 3, 8000.0), 65);
    // 160 samples is the 20 ms lookahead at 8 kHz, added to the 8x filters' 65.
    EXPECT_EQ (engine->reportedLatencyFor (20.0f, 3, 8000.0), 160 + 65);
    EXPECT_EQ (engine->reportedLatencyFor (20.0f, 0, 8000.0), 160);
}

TEST (EngineFrame, DelayLinesSplitTheTwentyMilliseconds)
{
    auto engine = makeDefaultEngine();
    engine->set (EngineSetting::lookahead, 20.0f);
    engine->prepare (48000.0, 512);
    // At 48 kHz a 20 ms lookahead fills the lookahead line itself with 960 samples, leaving
    // nothing for the alignment line.
    EXPECT_EQ (EngineView (*engine).lookaheadDelay(), 960);
    EXPECT_EQ (EngineView (*engine).lookaheadCapacity(), 960);
    EXPECT_EQ (EngineView (*engine).alignmentDelay(), 0);

    // 5.1 ms at 44.1 kHz truncates to 224 samples; the alignment line makes up the full 882.
    engine->set (EngineSetting::lookahead, 5.1f);
    engine->prepare (44100.0, 512);
    EXPECT_EQ (EngineView (*engine).lookaheadDelay(), 224);
    EXPECT_EQ (EngineView (*engine).alignmentDelay(), 882 - 224);

    engine->set (EngineSetting::lookahead, 0.0f);
    juce::AudioBuffer<float> block (2, 16);
    block.clear();
    engine->process (block); // taken up at the next block
    // The new lookahead of zero empties both lines without another prepare.
    EXPECT_EQ (EngineView (*engine).lookaheadDelay(), 0);
    EXPECT_EQ (EngineView (*engine).alignmentDelay(), 0);
}

struct LatencyCase { double rate; float lookahead; int oversampling; int blockSize; };
class EngineLatency : public ::testing::TestWithParam<LatencyCase> {};

TEST_P (EngineLatency, ImpulseEmergesAtExactlyTheReportedLatency)
{
    const auto c = GetParam();
    auto engine = makeDefaultEngine();
    makeDynamicsNeutral (*engine);
    engine->set (EngineSetting::lookahead, c.lookahead);
    engine->set (EngineSetting::oversampling, static_cast<float> (c.oversampling));
    engine->prepare (c.rate, c.blockSize);

    const int latency = engine->reportedLatencyFor (c.lookahead, c.oversampling, c.rate);
    EXPECT_GE (latency, DynamicsEngine::latencyFor (c.lookahead, c.oversampling, c.rate));
    // The impulse sits at sample 5 with amplitude 0.25. The buffer length leaves room for the
    // latency plus three blocks, so the delayed peak lands inside it.
    auto buffer = TestSignals::impulse (2, latency + 3 * c.blockSize + 10, 5, 0.25f);
    processInBlocks (*engine, buffer, c.blockSize);

    EXPECT_EQ (TestSignals::peakIndex (buffer, 0), 5 + latency);
    EXPECT_EQ (TestSignals::peakIndex (buffer, 1), 5 + latency);
    if (c.oversampling == 0) // oversampling filters spread the impulse around the same centre
    {
        // Without oversampling the impulse keeps its exact height, so neutral dynamics leave the
        // gain at unity.
        EXPECT_NEAR (buffer.getSample (0, 5 + latency), 0.25f, 1e-6f);
    }
}

// The cases cover odd block sizes (1, 17, 33, 100), rates from 8 kHz to 384 kHz, and lookaheads
// both below and above 5 ms.
INSTANTIATE_TEST_SUITE_P (Rates, EngineLatency,
                          ::testing::Values (LatencyCase { 44100.0, 5.1f, 0, 512 },
                                             LatencyCase { 44100.0, 0.0f, 0, 64 },
                                             LatencyCase { 44100.0, 20.0f, 0, 100 },
                                             LatencyCase { 48000.0, 5.1f, 0, 256 },
                                             LatencyCase { 48000.0, 0.1f, 0, 33 },
                                             LatencyCase { 96000.0, 5.1f, 0, 1024 },
                                             LatencyCase { 96000.0, 20.0f, 0, 4096 },
                                             LatencyCase { 8000.0, 5.1f, 0, 17 },
                                             LatencyCase { 384000.0, 12.3f, 0, 8192 },
                                             LatencyCase { 22050.0, 19.9f, 0, 1 },
                                             LatencyCase { 48000.0, 0.0f, 1, 128 },
                                             LatencyCase { 44100.0, 5.1f, 3, 512 },
                                             LatencyCase { 96000.0, 20.0f, 2, 480 },
                                             LatencyCase { 8000.0, 5.1f, 3, 64 },  // the 8x filters outgrow 5 ms here
                                             LatencyCase { 8000.0, 0.0f, 3, 100 },
                                             LatencyCase { 11025.0, 0.0f, 2, 512 }),
                          [] (const auto& testCase)
                          {
                              const auto& c = testCase.param;
                              // Test names allow only letters, digits and underscores, so the
                              // lookahead's decimal point is replaced with an underscore, for
                              // example lookahead5_1.
                              return juce::String ((int) c.rate).toStdString() + "Hz_lookahead" + juce::String (c.lookahead, 1).replace (".", "_").toStdString()
                                     + "_os" + std::to_string (c.oversampling) + "_block" + std::to_string (c.blockSize);
                          });

TEST (EngineFrame, LookaheadZeroWithNeutralDynamicsIsAnIdentity)
{
    auto engine = makeDefaultEngine();
    makeDynamicsNeutral (*engine);
    engine->prepare (48000.0, 128);
    EXPECT_TRUE (passesRampUnchanged (*engine, 1000, 128));
}

TEST (EngineFrame, MixZeroGivesTheDelayedInputWithoutInputGain)
{
    auto engine = makeDefaultEngine();
    engine->set (EngineSetting::lookahead, 5.1f);
    // +12 dB is a factor of about 3.98. With the mix at zero none of it reaches the output, which
    // is the bare input delayed by 960 samples (20 ms at 48 kHz), with silence before that.
    engine->set (EngineSetting::inputGain, std::pow (10.0f, 12.0f / 20.0f));
    engine->set (EngineSetting::mix, 0.0f);
    engine->prepare (48000.0, 256);

    auto buffer = TestSignals::make (2, 4000, TestSignals::ramp);
    processInBlocks (*engine, buffer, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4000; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), i < 960 ? 0.0f : TestSignals::ramp (ch, i - 960)) << i;
}

TEST (EngineFrame, HalfMixIsTheAverageOfProcessedAndDry)
{
    auto render = [] (float mix)
    {
        auto engine = makeDefaultEngine();
        engine->set (EngineSetting::lookahead, 5.1f);
        engine->set (EngineSetting::inputGain, 2.0f);
        engine->set (EngineSetting::mix, mix);
        engine->prepare (44100.0, 200);
        auto buffer = TestSignals::make (2, 3000, [] (int ch, int i) { return 0.8f * std::sin (0.05f * (float) i + (float) ch); });
        processInBlocks (*engine, buffer, 200);
        return buffer;
    };

    // The three renders differ only in mix. Half mix matching the average to 1e-6 shows the blend
    // is linear between the fully wet and fully dry renders.
    const auto wet = render (1.0f), dry = render (0.0f), half = render (0.5f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR (half.getSample (ch, i), 0.5f * wet.getSample (ch, i) + 0.5f * dry.getSample (ch, i), 1e-6f);
}

// Fully wet, the dry copy is not needed; once the mix moves away from fully wet, every sample of
// the glide is a blend of the processed signal and the dry signal of that very moment (the input
// delayed by the latency, not an older block), with and without oversampling.
TEST (EngineFrame, MixLeavingFullyWetBlendsTheCurrentDrySignal)
{
    // 3008 is 47 blocks of 64, so the mix changes exactly at a block boundary.
    constexpr int length = 6000, switchAt = 3008, block = 64;
    auto input = [] (int ch, int i) { return 0.4f * std::sin (0.013f * (float) i + 2.0f * (float) ch); };
    for (const int oversampling : { 0, 1 })
    {
        int latency = 0;
        auto render = [&] (float mixAfter)
        {
            auto engine = makeDefaultEngine();
            engine->set (EngineSetting::lookahead, 5.1f);
            engine->set (EngineSetting::inputGain, 2.0f);
            engine->set (EngineSetting::makeupGain, 2.0f); // the processed signal well apart from the dry one
            engine->set (EngineSetting::oversampling, static_cast<float> (oversampling));
            engine->prepare (48000.0, block);
            latency = engine->reportedLatencyFor (5.1f, oversampling, 48000.0);
            auto buffer = TestSignals::make (2, length, input);
            // done counts the samples already processed, so the new mix is set just before the
            // block that starts at switchAt.
            TestSignals::inBlocks (buffer, block, [&, done = 0] (juce::AudioBuffer<float>& b) mutable
                                   {
                                       if (done == switchAt)
                                           engine->set (EngineSetting::mix, mixAfter);
                                       engine->process (b);
                                       done += b.getNumSamples();
                                   });
            return buffer;
        };
        const auto wet = render (1.0f), moving = render (0.0f);

        int blended = 0;
        for (int i = switchAt; i < length; ++i)
        {
            float share[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                const float w = wet.getSample (ch, i), d = input (ch, i - latency);
                // share is the wet fraction in the gliding output: 1 is fully wet, 0 is the
                // current dry sample. For example, w = 0.6, d = 0.2 and m = 0.4 give 0.5. Where
                // wet and dry lie within 0.05 of each other the ratio is unreliable, so -1 marks
                // the sample to be skipped.
                share[ch] = std::abs (w - d) > 0.05f ? (moving.getSample (ch, i) - d) / (w - d) : -1.0f;
            }
            if (share[0] < -0.5f || share[1] < -0.5f)
                continue;
            ++blended;
            ASSERT_GE (share[0], -1.0e-3f) << oversampling << " sample " << i;
            ASSERT_LE (share[0], 1.001f) << oversampling << " sample " << i;
            // Both channels carry the same share at each sample, so the glide applies one blend to
            // both.
            ASSERT_NEAR (share[0], share[1], 1.0e-3f) << oversampling << " sample " << i;
        }
        // More than 1000 of the 2992 samples after the switch must be usable.
        EXPECT_GT (blended, 1000) << oversampling;
        // By the end the glide is over, and the output is the dry input delayed by the latency.
        EXPECT_NEAR (moving.getSample (0, length - 1), input (0, length - 1 - latency), 1.0e-6f) << oversampling;
    }
}

TEST (EngineFrame, LongBlocksAreProcessedInPreparedChunks)
{
    auto render = [] (int hostBlock)
    {
        auto engine = makeDefaultEngine();
        engine->set (EngineSetting::lookahead, 5.1f);
        engine->set (EngineSetting::makeupGain, 0.5f);
        engine->prepare (48000.0, 64);
        auto buffer = TestSignals::make (2, 5000, TestSignals::ramp);
        processInBlocks (*engine, buffer, hostBlock);
        return buffer;
    };

    const auto reference = render (64);
    const auto longBlocks = render (1500); // 23.4 prepared blocks at a time
    // Bit-identical output shows that host blocks longer than the prepared size are split into
    // prepared-size chunks without changing the result.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ (longBlocks.getSample (ch, i), reference.getSample (ch, i)) << i;
}

TEST (EngineFrame, EmptyBlocksAndUnpreparedEngineChangeNothing)
{
    auto engine = makeDefaultEngine();
    engine->set (EngineSetting::makeupGain, 0.5f);
    auto buffer = TestSignals::make (2, 32, TestSignals::ramp);
    const auto input = buffer;

    // The same buffer goes through before prepare and again after release, and the loop below
    // shows both passes leave it untouched.
    engine->process (buffer); // not prepared
    engine->prepare (48000.0, 32);
    juce::AudioBuffer<float> empty (2, 0);
    engine->process (empty);
    engine->release();
    engine->process (buffer); // released
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
}

TEST (EngineFrame, MakeupGainScalesTheOutput)
{
    auto engine = makeDefaultEngine();
    makeDynamicsNeutral (*engine);
    engine->set (EngineSetting::makeupGain, 0.5f);
    engine->prepare (48000.0, 64);
    auto buffer = TestSignals::make (1, 64, TestSignals::ramp);
    // A single block with neutral dynamics comes out aligned sample for sample, so there is no
    // latency here, and each sample is simply halved.
    engine->process (buffer);
    for (int i = 0; i < 64; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), 0.5f * TestSignals::ramp (0, i), 1e-7f);
}
