/*
 * Checks that the processor's audio path makes no heap allocation. Each processBlock call runs
 * between AllocationCounter::start and stop, so buffer filling and processor setup outside that
 * window are not counted. The first test proves the counter sees both direct allocations and the
 * plug-in's own. The others sweep every setting combination and several block sizes, and change
 * parameters between blocks.
 */
#include "realtime/AllocationCounter.h"
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
struct Setting { int detector, oversampling, clip; bool autoGain; };

// Returns the allocations summed over all blocks; every seventh block (b = 0, 7, 14, ...) is
// scaled by 0.01, so quiet and loud input alternate.
long allocationsWhileProcessing (VantorelAudioProcessor& p, int hostBlock, int blocks)
{
    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;
    long total = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < hostBlock; ++i)
                buffer.setSample (ch, i, 0.8f * std::sin (0.03f * (float) (b * hostBlock + i)) * (b % 7 == 0 ? 0.01f : 1.0f));
        AllocationCounter::start();
        p.processBlock (buffer, midi);
        total += AllocationCounter::stop();
    }
    return total;
}
} // namespace

namespace
{
// Keeps the compiler from eliding an allocation it can see is unused.
void escape (void* p) { asm volatile ("" : : "g"(p) : "memory"); }
} // namespace

TEST (RealtimeSafety, CounterSeesAllocations)
{
    AllocationCounter::start();
    auto* p = new int (3);
    escape (p);
    void* m = std::malloc (100);
    escape (m);
    juce::HeapBlock<float> block (256);
    escape (block.get());
    // Three allocations are expected: the int, the malloc and the HeapBlock's storage; stop is
    // taken before the frees.
    const long counted = AllocationCounter::stop();
    delete p;
    std::free (m);
    EXPECT_EQ (counted, 3);

    // Allocations made inside the plug-in's own library are seen too.
    AllocationCounter::start();
    {
        VantorelAudioProcessor processor;
        prepareLikeAHost (processor, 48000.0, 512);
    }
    // Only a lower bound: construction and prepare must allocate more than ten times, which shows
    // the hooks reach the plug-in's code.
    EXPECT_GT (AllocationCounter::stop(), 10);
}

TEST (RealtimeSafety, NoAllocationInAnyProcessedBlock)
{
    // 3 detectors, 4 oversampling settings, 3 clip modes and two auto-gain states give 72 fresh
    // processors.
    for (int detector = 0; detector < 3; ++detector)
        for (int oversampling = 0; oversampling < 4; ++oversampling)
            for (int clip = 0; clip < 3; ++clip)
                for (bool autoGain : { false, true })
                {
                    SCOPED_TRACE (juce::String::formatted ("detector %d oversampling %d clip %d auto gain %d", detector, oversampling, clip, (int) autoGain).toStdString());
                    VantorelAudioProcessor p;
                    setReal (p, "DETMODE", (float) detector);
                    setReal (p, "OVERSAMPLING", (float) oversampling);
                    setReal (p, "CLIPMODE", (float) clip);
                    setReal (p, "AUTOGAIN", autoGain ? 1.0f : 0.0f);
                    prepareLikeAHost (p, 48000.0, 512);
                    EXPECT_EQ (allocationsWhileProcessing (p, 512, 20), 0);
                    // 1500 samples is longer than the 512 prepared, and 17 gives short, odd-sized
                    // blocks.
                    EXPECT_EQ (allocationsWhileProcessing (p, 1500, 4), 0) << "blocks longer than prepared";
                    EXPECT_EQ (allocationsWhileProcessing (p, 17, 40), 0);
                }
}

TEST (RealtimeSafety, NoAllocationWhenSettingsChangeBetweenBlocks)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (5);
    for (int b = 0; b < 300; ++b)
    {
        // Changes arrive through the engine's setters; taking them up happens in the next block.
        auto* param = p.apvts.getParameter (ParamIDs::all[b % ParamIDs::count]);
        if (b % ParamIDs::count != 14) // not bypass, so that every block is processed
            param->setValueNotifyingHost (random.nextFloat());
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, random.nextFloat() - 0.5f), buffer.setSample (1, i, random.nextFloat() - 0.5f);
        AllocationCounter::start();
        p.processBlock (buffer, midi);
        ASSERT_EQ (AllocationCounter::stop(), 0) << "block " << b << " after a change of " << ParamIDs::all[b % ParamIDs::count];
    }
}
