#pragma once

// Counts what the current thread does inside a scope that an audio callback must never do: heap
// allocations (malloc, calloc, realloc and the global operator new are replaced for the whole
// test binary) and calls that lock or may wait (mutexes, condition variables, semaphores, sleeps,
// yields, file and socket I/O, raw system calls), which are interposed on the C library.
namespace RealtimeCounter
{
struct Counts
{
    long allocations = 0;
    long blockingCalls = 0;
    const char* firstBlockingCall = ""; // the name of the first one seen, for the failure message
};

void start() noexcept;
Counts stop() noexcept; // what this thread did since start()

// Called by the hooks; count only while this thread is between start() and stop().
void noteAllocation() noexcept;
void noteBlockingCall (const char* name) noexcept;
} // namespace RealtimeCounter
