#pragma once

#include <atomic>

// Counts heap allocations made by the current thread while a scope is active. The counting
// replaces malloc, calloc, realloc and the global operator new for the whole test binary.
namespace AllocationCounter
{
void start() noexcept;
long stop() noexcept; // allocations since start() on this thread
} // namespace AllocationCounter
