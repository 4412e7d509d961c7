#include "realtime/RealtimeCounter.h"
#include "support/ProcessorFixture.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace
{
struct Setting { int detector, oversampling, clip; bool autoGain; };

// 'channels': the input's two, then the key's, if its bus is on.
RealtimeCounter::Counts countWhileProcessing (VantorelAudioProcessor& p, int hostBlock, int blocks, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, hostBlock);
    juce::MidiBuffer midi;
    RealtimeCounter::Counts total;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < hostBlock; ++i)
                buffer.setSample (ch, i, 0.8f * std::sin (0.03f * (float) (b * hostBlock + i)) * (b % 7 == 0 ? 0.01f : 1.0f));
        RealtimeCounter::start();
        p.processBlock (buffer, midi);
        const auto counts = RealtimeCounter::stop();
        if (total.blockingCalls == 0)
            total.firstBlockingCall = counts.firstBlockingCall;
        total.allocations += counts.allocations;
        total.blockingCalls += counts.blockingCalls;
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
    RealtimeCounter::start();
    auto* p = new int (3);
    escape (p);
    void* m = std::malloc (100);
    escape (m);
    juce::HeapBlock<float> block (256);
    escape (block.get());
    const long counted = RealtimeCounter::stop().allocations;
    delete p;
    std::free (m);
    EXPECT_EQ (counted, 3);

    // Allocations made inside the plug-in's own library are seen too.
    RealtimeCounter::start();
    {
        VantorelAudioProcessor processor;
        prepareLikeAHost (processor, 48000.0, 512);
    }
    EXPECT_GT (RealtimeCounter::stop().allocations, 10);
}

// Each kind of lock, wait, sleep and I/O is seen, from the plug-in's framework and from the
// standard library, and only on the thread that counts.
TEST (RealtimeSafety, CounterSeesBlockingCalls)
{
    std::mutex mutex;
    juce::CriticalSection section;
    juce::WaitableEvent event;
    const auto file = juce::File::createTempFile ("rt");

    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        { "std::mutex", [&] { std::lock_guard<std::mutex> lock (mutex); } },
        { "juce::CriticalSection", [&] { const juce::ScopedLock lock (section); } },
        { "juce::ScopedTryLock", [&] { const juce::ScopedTryLock lock (section); } },
        { "juce::WaitableEvent", [&] { event.wait (1); } },
        { "juce::Thread::sleep", [] { juce::Thread::sleep (1); } },
        { "std::this_thread::yield", [] { std::this_thread::yield(); } },
        { "syscall", [] { ::syscall (SYS_getpid); } },
        { "juce::File::appendText", [&] { file.appendText ("x"); } },
        { "std::fwrite", [] { std::fputs ("", stdout); std::fflush (stdout); } },
    };
    for (const auto& [name, action] : cases)
    {
        RealtimeCounter::start();
        action();
        EXPECT_GT (RealtimeCounter::stop().blockingCalls, 0) << name;
    }

    RealtimeCounter::start();
    { std::lock_guard<std::mutex> lock (mutex); }
    const auto counts = RealtimeCounter::stop();
    EXPECT_EQ (counts.blockingCalls, 1);
    EXPECT_STREQ (counts.firstBlockingCall, "pthread_mutex_lock");

    // Another thread's locks are not this thread's.
    std::atomic<int> stage { 0 };
    std::thread other ([&]
    {
        while (stage.load() == 0) {}
        for (int i = 0; i < 100; ++i)
            std::lock_guard<std::mutex> lock (mutex);
        stage = 2;
    });
    RealtimeCounter::start();
    stage = 1;
    while (stage.load() != 2) {}
    EXPECT_EQ (RealtimeCounter::stop().blockingCalls, 0);
    other.join();
    file.deleteFile();
}

TEST (RealtimeSafety, NoAllocationOrBlockingCallInAnyProcessedBlock)
{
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
                    for (auto [hostBlock, blocks] : { std::pair { 512, 20 }, { 1500, 4 }, { 17, 40 }, { 1, 200 } })
                    {
                        const auto counts = countWhileProcessing (p, hostBlock, blocks);
                        EXPECT_EQ (counts.allocations, 0) << hostBlock << "-sample blocks";
                        EXPECT_EQ (counts.blockingCalls, 0) << hostBlock << "-sample blocks, first: " << counts.firstBlockingCall;
                    }
                }
}

// The key bus on, each stereo mode and link, each monitor, and switches between them while the
// audio runs (the output's dip, the key monitor's line).
TEST (RealtimeSafety, NoAllocationOrBlockingCallWithAKeyAndEveryStereoAndMonitorChoice)
{
    VantorelAudioProcessor p;
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p.setBusesLayout (layout));
    prepareLikeAHost (p, 48000.0, 512);
    for (const char* key : { "0", "1" })
        for (const char* stereo : { "0", "1" })
            for (const float link : { 100.0f, 40.0f, 0.0f })
                for (const char* linkedBy : { "0", "1", "2" })
                    for (const int monitor : { 0, 1, 2 })
                    {
                        SCOPED_TRACE (juce::String::formatted ("key %s stereo %s link %g by %s monitor %d", key, stereo, (double) link, linkedBy, monitor).toStdString());
                        setReal (p, "KEY", juce::String (key).getFloatValue());
                        setReal (p, "STEREO", juce::String (stereo).getFloatValue());
                        setReal (p, "LINK", link);
                        setReal (p, "LINKDET", juce::String (linkedBy).getFloatValue());
                        p.setMonitor (monitor);
                        const auto counts = countWhileProcessing (p, 256, 12, 4);
                        EXPECT_EQ (counts.allocations, 0);
                        EXPECT_EQ (counts.blockingCalls, 0) << "first: " << counts.firstBlockingCall;
                    }
}

TEST (RealtimeSafety, NoAllocationOrBlockingCallWhenSettingsChangeBetweenBlocks)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (5);
    for (int b = 0; b < 300; ++b)
    {
        // Changes arrive through the engine's setters; taking them up happens in the next block.
        auto* param = p.apvts.getParameter (Parameters::table[b % Parameters::count].id);
        if (b % Parameters::count != 14) // not bypass, so that every block is processed
            param->setValueNotifyingHost (random.nextFloat());
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, random.nextFloat() - 0.5f), buffer.setSample (1, i, random.nextFloat() - 0.5f);
        RealtimeCounter::start();
        p.processBlock (buffer, midi);
        const auto counts = RealtimeCounter::stop();
        ASSERT_EQ (counts.allocations, 0) << "block " << b << " after a change of " << Parameters::table[b % Parameters::count].id;
        ASSERT_EQ (counts.blockingCalls, 0) << "block " << b << " after a change of " << Parameters::table[b % Parameters::count].id
                                            << ", first: " << counts.firstBlockingCall;
    }
}

namespace
{
// Every parameter with the ID string its listener is handed: the parameter tree passes the ID it
// holds, so no string is made per change, as here.
std::vector<std::pair<juce::String, juce::RangedAudioParameter*>> listenedParameters (VantorelAudioProcessor& p)
{
    std::vector<std::pair<juce::String, juce::RangedAudioParameter*>> parameters;
    for (int k = 0; k < Parameters::count; ++k)
        parameters.emplace_back (Parameters::table[k].id, p.apvts.getParameter (Parameters::table[k].id));
    return parameters;
}
} // namespace

// Host automation arrives on the audio thread with the block: the plug-in's own handling of it
// (its parameter listener, for every parameter, latency-changing ones included) allocates
// nothing and takes no lock. The framework's parameter object notifies its listeners under a
// lock of its own before reaching ours; that part is the framework's and not counted here.
TEST (RealtimeSafety, NoAllocationOrBlockingCallWhenAutomationArrivesWithTheBlock)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 256);
    const auto parameters = listenedParameters (p);

    // The host's audio thread, not the message thread.
    std::vector<std::string> failures;
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (9);
        for (int b = 0; b < 200 && failures.empty(); ++b)
        {
            for (int i = 0; i < 256; ++i)
                buffer.setSample (0, i, random.nextFloat() - 0.5f), buffer.setSample (1, i, random.nextFloat() - 0.5f);
            RealtimeCounter::start();
            for (const auto& [id, param] : parameters)
                p.parameterChanged (id, param->convertFrom0to1 (random.nextFloat()));
            p.processBlock (buffer, midi);
            const auto counts = RealtimeCounter::stop();
            if (counts.allocations != 0 || counts.blockingCalls != 0)
                failures.push_back ("block " + std::to_string (b) + ": " + std::to_string (counts.allocations) + " allocations, "
                                    + std::to_string (counts.blockingCalls) + " blocking calls, first: "
                                    + (counts.firstBlockingCall != nullptr ? counts.firstBlockingCall : "none"));
        }
    });
    audio.join();
    EXPECT_TRUE (failures.empty()) << (failures.empty() ? std::string() : failures.front());
}

// Thirty minutes of audio with every parameter automated from the audio thread, the gains swept
// smoothly and every other parameter stepped now and then: every sample finite, and no
// allocation or blocking call in any block.
TEST (RealtimeSafety, ThirtyMinutesOfAutomationStayFiniteAndAllocationFree)
{
    VantorelAudioProcessor p;
    prepareLikeAHost (p, 48000.0, 512);
    const auto parameters = listenedParameters (p);
    const juce::String input (ParamIDs::input), makeup (ParamIDs::makeup), mix (ParamIDs::mix);

    long allocations = 0, blockingCalls = 0;
    bool finite = true;
    std::thread audio ([&]
    {
        constexpr int blocks = (int) (30.0 * 60.0 * 48000.0 / 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (31);
        for (int b = 0; b < blocks && finite; ++b)
        {
            const float phase = (float) b * 0.002f;
            for (int i = 0; i < 512; ++i)
            {
                const float x = (b / 300) % 3 == 1 ? 0.0f : 0.6f * std::sin (0.03f * (float) (b * 512 + i)) * (0.2f + 0.8f * std::abs (std::sin (phase)));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, -x);
            }
            RealtimeCounter::start();
            p.parameterChanged (input, 6.0f * std::sin (phase * 3.0f));
            p.parameterChanged (makeup, 6.0f * std::sin (phase * 2.0f));
            p.parameterChanged (mix, 50.0f + 50.0f * std::sin (phase));
            if (b % 211 == 0)
            {
                const auto& [id, param] = parameters[(size_t) random.nextInt ((int) parameters.size())];
                p.parameterChanged (id, param->convertFrom0to1 (random.nextFloat()));
            }
            p.processBlock (buffer, midi);
            const auto counts = RealtimeCounter::stop();
            allocations += counts.allocations;
            blockingCalls += counts.blockingCalls;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
        }
    });
    audio.join();
    EXPECT_TRUE (finite);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (blockingCalls, 0);
}
