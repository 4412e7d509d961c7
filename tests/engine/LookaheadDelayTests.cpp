/*
 * Checks LookaheadDelay, an in-place multichannel delay over a ring. The tests cover a capacity of
 * 20 ms of samples, a zero delay that passes audio through without writing the ring, and a fixed
 * delay that shifts every channel by exactly that many samples, clamped to the capacity, at any
 * block size. They also check that a delay change crossfades between the old and new taps. Ramp
 * and sine inputs run in blocks of varied size so that ring wraps land inside blocks.
 */
#include "engine/LookaheadDelay.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

// Each value is 20 ms at its rate: 0.02 × 44100 = 882 and 0.02 × 8000 = 160.
TEST (LookaheadDelay, CapacityIsTwentyMillisecondsWithoutFallingShort)
{
    EXPECT_EQ (LookaheadDelay::capacityFor (44100.0), 882);
    EXPECT_EQ (LookaheadDelay::capacityFor (48000.0), 960);
    EXPECT_EQ (LookaheadDelay::capacityFor (96000.0), 1920);
    EXPECT_EQ (LookaheadDelay::capacityFor (8000.0), 160);
}

TEST (LookaheadDelay, ZeroDelayLeavesAudioAndRingAlone)
{
    // The ring holds 960 samples, but with the delay at zero the ramp must come back bit for bit.
    LookaheadDelay delay;
    delay.prepare (960);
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
    delay.prepare (c.capacity);
    delay.setDelay (c.delay);

    // Five ring lengths plus 37 make the ring wrap several times and end away from a wrap
    // boundary.
    const int total = 5 * c.capacity + 37;
    auto buffer = TestSignals::make (2, total, TestSignals::ramp);
    TestSignals::inBlocks (buffer, c.blockSize, [&] (juce::AudioBuffer<float>& b)
                           { delay.process (b.getArrayOfWritePointers(), 2, b.getNumSamples()); });

    // Delays beyond the capacity clamp: capacity 100 with delay 5000 expects a 100-sample shift,
    // with zeros before it.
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
                              // Builds names such as capacity960_delay960_block64, and the three
                              // numbers differ across cases, so each name is unique.
                              const auto& c = testCase.param;
                              return "capacity" + std::to_string (c.capacity) + "_delay" + std::to_string (c.delay) + "_block" + std::to_string (c.blockSize);
                          });

TEST (LookaheadDelay, MonoBlocksAdvanceTheSameRing)
{
    LookaheadDelay delay;
    // Blocks of 7 over 300 samples leave a last block of 6, and each mono call must continue where
    // the previous one stopped.
    delay.prepare (50);
    delay.setDelay (20);
    auto buffer = TestSignals::make (1, 300, TestSignals::ramp);
    TestSignals::inBlocks (buffer, 7, [&] (juce::AudioBuffer<float>& b)
                           { delay.process (b.getArrayOfWritePointers(), 1, b.getNumSamples()); });
    for (int i = 20; i < 300; ++i)
        ASSERT_EQ (buffer.getSample (0, i), TestSignals::ramp (0, i - 20));
}

// A change between two running taps fades from the old to the new: no sample jumps further than
// the signal itself moves, and after the fade the output is the input delayed by the new tap.
TEST (LookaheadDelay, ChangingTheDelayCrossfadesBetweenTaps)
{
    for (auto [from, to] : { std::pair { 240, 480 }, { 480, 96 }, { 960, 100 } })
    {
        LookaheadDelay delay;
        delay.prepare (960);
        delay.setFadeLength (960);
        delay.setDelay (from);
        // The first 2048 samples run as one block at the old delay, and the rest run in blocks of
        // 100 after setDelay.
        const int n = 6000, change = 2048;
        auto buffer = TestSignals::make (1, n, [] (int, int i) { return std::sin (0.01f * (float) i); });
        const auto input = buffer;
        juce::AudioBuffer<float> head (buffer.getArrayOfWritePointers(), 1, 0, change);
        delay.process (head.getArrayOfWritePointers(), 1, change);
        delay.setDelay (to);
        for (int start = change; start < n; start += 100)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 1, start, juce::jmin (100, n - start));
            delay.process (part.getArrayOfWritePointers(), 1, part.getNumSamples());
        }
        // The input sin(0.01 i) moves at most about 0.01 per sample, so any step above 0.0105
        // would be a jump between taps rather than a blend.
        for (int i = change + 1; i < n; ++i)
            ASSERT_LT (std::abs (buffer.getSample (0, i) - buffer.getSample (0, i - 1)), 0.0105f) << from << " -> " << to << " at " << i;
        // From 960 samples after the change (the fade length) on, the output must be exactly the
        // input shifted by the new delay.
        for (int i = change + 960; i < n; ++i)
            ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i - to)) << from << " -> " << to << " at " << i;
    }
}

// A line that keeps its ring at zero fades to and from zero like any other change: every output
// sample is a blend of the two taps, never a jump to stale or missing samples.
TEST (LookaheadDelay, ALineKeepingItsRingFadesToAndFromZero)
{
    // Changes to and from a zero delay with the ring kept, in blocks of 64, 1000 and 2500 against
    // a 960-sample fade.
    for (auto [from, to] : { std::pair { 300, 0 }, { 0, 48 }, { 0, 960 } })
        for (int block : { 64, 1000, 2500 })
        {
            LookaheadDelay delay;
            delay.prepare (960);
            delay.setFadeLength (960);
            delay.setKeepsRingAtZero (true);
            delay.setDelay (from);
            const int n = 9000, change = 4000;
            auto buffer = TestSignals::make (2, n, TestSignals::ramp);
            const auto input = buffer;
            int done = 0;
            // done persists across calls to run, so the second call continues exactly where the
            // first stopped.
            auto run = [&] (int end)
            {
                for (; done < end; done += juce::jmin (block, end - done))
                {
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, done, juce::jmin (block, end - done));
                    delay.process (view.getArrayOfWritePointers(), 2, view.getNumSamples());
                }
            };
            run (change);
            delay.setDelay (to);
            run (n);
            // On a ramp both taps are known, so every output from the change on must lie between
            // them, give or take 1e-4.
            for (int i = change; i < n; ++i)
            {
                const float oldTap = input.getSample (0, i - from), newTap = input.getSample (0, i - to);
                const float y = buffer.getSample (0, i);
                ASSERT_GE (y, juce::jmin (oldTap, newTap) - 1e-4f) << from << " -> " << to << ", blocks of " << block << ", sample " << i;
                ASSERT_LE (y, juce::jmax (oldTap, newTap) + 1e-4f) << from << " -> " << to << ", blocks of " << block << ", sample " << i;
            }
            EXPECT_EQ (buffer.getSample (0, n - 1), input.getSample (0, n - 1 - to)) << "the fade ends on the new tap";
        }
}
