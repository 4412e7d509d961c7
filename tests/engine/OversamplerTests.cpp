/*
 * Tests the multi-stage oversampler's round trip, where `processUp` takes each block to the top
 * rate and `processDown` brings it back into the same buffer. The factor is 2 per stage, up to
 * three stages. The round trip must behave as a pure delay of `getLatencyInSamples()`: an
 * impulse's peak lands exactly that late, and a 1 kHz sine matches its delayed self once the
 * filters have settled.
 */
#include "engine/Oversampler.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Up to the top rate and straight back down, block by block.
void roundTrip (Oversampler& os, juce::AudioBuffer<float>& buffer, int blockSize)
{
    TestSignals::inBlocks (buffer, blockSize, [&] (juce::AudioBuffer<float>& b)
                           {
                               // Up must precede down on each block, since down reads the
                               // oversampled data that up left behind.
                               os.processUp (b.getArrayOfReadPointers(), b.getNumChannels(), b.getNumSamples());
                               os.processDown (b.getArrayOfWritePointers(), b.getNumChannels(), b.getNumSamples());
                           });
}
} // namespace

TEST (Oversampler, ImpulseReturnsAfterExactlyTheReportedLatency)
{
    for (int stages = 1; stages <= 3; ++stages)
    {
        Oversampler os (stages);
        os.prepare (64, 2);
        EXPECT_EQ (os.getFactor(), 1 << stages);
        auto buffer = TestSignals::impulse (2, 1024, 5, 0.5f);
        roundTrip (os, buffer, 64);
        // The impulse at sample 5 must peak at 5 plus the reported latency, on both channels.
        EXPECT_EQ (TestSignals::peakIndex (buffer, 0), 5 + os.getLatencyInSamples()) << stages;
        EXPECT_EQ (TestSignals::peakIndex (buffer, 1), 5 + os.getLatencyInSamples()) << stages;
    }
}

// Far inside the pass band the round trip is a plain delay: the filters' ripple is far below
// anything audible.
TEST (Oversampler, PassBandSineComesBackUnchangedButLate)
{
    for (int stages = 1; stages <= 3; ++stages)
    {
        Oversampler os (stages);
        os.prepare (100, 1);
        const auto tone = [] (int, int i) { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0); };
        auto buffer = TestSignals::make (1, 4800, tone);
        roundTrip (os, buffer, 100);
        const int latency = os.getLatencyInSamples();
        // Skipping 500 samples past the latency leaves out the filters' start-up transient, so
        // only the steady-state response is compared.
        for (int i = latency + 500; i < 4800; ++i)
            ASSERT_NEAR (buffer.getSample (0, i), tone (0, i - latency), 1.0e-3f) << stages << " at " << i;
    }
}
