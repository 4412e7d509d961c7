/*
 * Counts each heap allocation by replacing malloc, calloc, realloc and global operator new. Each
 * replacement reports to RealtimeCounter, then forwards to the C library's __libc_ entry points.
 * Frees and deletes forward without counting.
 */
#include "RealtimeCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// Calling these internal names rather than malloc keeps the replacements below from recursing into
// themselves.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
}

namespace
{
inline void note() noexcept { RealtimeCounter::noteAllocation(); }
} // namespace

extern "C"
{
void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    note();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    __libc_free (p);
}
}

void* operator new (std::size_t size)
{
    note();
    // Zero bytes becomes one, so new still returns a distinct non-null block.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }
