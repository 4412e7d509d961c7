#include "engine/LookaheadDelay.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

TEST (LookaheadDelay, CapacityIsTwentyMillisecondsWithoutFallingShort)
{
    EXPECT_EQ (LookaheadDelay::capacityFor (44100.0), 882);
    EXPECT_EQ (LookaheadDelay::capacityFor (48000.0), 960);
    EXPECT_EQ (LookaheadDelay::capacityFor (96000.0), 1920);
    EXPECT_EQ (LookaheadDelay::capacityFor (8000.0), 160);
}

TEST (LookaheadDelay, ZeroDelayLeavesAudioAndRingAlone)
{
    LookaheadDelay delay;
    delay.prepare (48000.0, 960);
    auto buffer = TestSignals::make (2, 100, TestSignals::ramp);
    const auto original = buffer;
    delay.process (buffer.getArrayOfWritePointers(), 2, 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (buffer.getSample (0, i), original.getSample (0, i));

    // Switching the delay on afterwards starts from an empty ring: nothing was written.
    delay.setDelay (10);
    auto next = TestSignals::make (2, 20, TestSignals::ramp);
    delay.process (next.getArrayOfWritePointers(), 2, 20);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (next.getSample (0, i), 0.0f);
    EXPECT_EQ (next.getSample (0, 10), TestSignals::ramp (0, 0));
}

struct DelayCase { int capacity, delay, blockSize; };
class LookaheadDelayCases : public ::testing::TestWithParam<DelayCase> {};

TEST_P (LookaheadDelayCases, DelaysEveryChannelByExactlyTheDelay)
{
    const auto c = GetParam();
    LookaheadDelay delay;
    delay.prepare (48000.0, c.capacity);
    delay.setDelay (c.delay);

    const int total = 5 * c.capacity + 37;
    auto buffer = TestSignals::make (2, total, TestSignals::ramp);
    TestSignals::inBlocks (buffer, c.blockSize, [&] (juce::AudioBuffer<float>& b)
                           { delay.process (b.getArrayOfWritePointers(), 2, b.getNumSamples()); });

    const int expectedDelay = juce::jmin (c.delay, c.capacity);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; ++i)
        {
            const float expected = i < expectedDelay ? 0.0f : TestSignals::ramp (ch, i - expectedDelay);
            ASSERT_EQ (buffer.getSample (ch, i), expected) << "channel " << ch << " sample " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (Blocks, LookaheadDelayCases,
                          ::testing::Values (DelayCase { 960, 960, 64 },   // P = M
                                             DelayCase { 960, 960, 1 },
                                             DelayCase { 960, 960, 2000 }, // block longer than the ring
                                             DelayCase { 960, 1, 512 },
                                             DelayCase { 882, 224, 100 },  // wraps mid-block
                                             DelayCase { 882, 657, 881 },
                                             DelayCase { 100, 5000, 33 }), // clamped to the capacity
                          [] (const auto& testCase)
                          {
                              const auto& c = testCase.param;
                              return "capacity" + std::to_string (c.capacity) + "_delay" + std::to_string (c.delay) + "_block" + std::to_string (c.blockSize);
                          });

TEST (LookaheadDelay, MonoBlocksAdvanceTheSameRing)
{
    LookaheadDelay delay;
    delay.prepare (48000.0, 50);
    delay.setDelay (20);
    auto buffer = TestSignals::make (1, 300, TestSignals::ramp);
    TestSignals::inBlocks (buffer, 7, [&] (juce::AudioBuffer<float>& b)
                           { delay.process (b.getArrayOfWritePointers(), 1, b.getNumSamples()); });
    for (int i = 20; i < 300; ++i)
        ASSERT_EQ (buffer.getSample (0, i), TestSignals::ramp (0, i - 20));
}
