/*
 * Thread-local tallies that the hooks fill only between start and stop on the same thread; start
 * resets them, and only the first blocking call's name is kept.
 */
#include "RealtimeCounter.h"

namespace
{
thread_local bool counting = false;
thread_local RealtimeCounter::Counts counts;
} // namespace

namespace RealtimeCounter
{
void start() noexcept
{
    counts = {};
    counting = true;
}

Counts stop() noexcept
{
    counting = false;
    return counts;
}

void noteAllocation() noexcept
{
    if (counting)
        ++counts.allocations;
}

void noteBlockingCall (const char* name) noexcept
{
    if (! counting)
        return;
    if (counts.blockingCalls++ == 0)
        counts.firstBlockingCall = name;
}
} // namespace RealtimeCounter
