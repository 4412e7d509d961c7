// Interposes the C library's locking, waiting and I/O entry points for the whole test binary:
// each one is counted, then forwarded to the library's own definition. The system headers that
// declare these functions are deliberately not included (their declarations carry noexcept and
// attributes that a replacement would have to repeat exactly); the symbols are matched by their
// C names, and pointer arguments pass through untouched.
#include "RealtimeCounter.h"

#include <cstdarg>
#include <dlfcn.h>

namespace
{
template <typename Fn>
Fn next (const char* name, void*& slot) noexcept
{
    // Resolved on first use without a guarded static: the guard itself would lock a mutex.
    void* p = __atomic_load_n (&slot, __ATOMIC_ACQUIRE);
    if (p == nullptr)
    {
        p = dlsym (RTLD_NEXT, name);
        __atomic_store_n (&slot, p, __ATOMIC_RELEASE);
    }
    return reinterpret_cast<Fn> (p);
}

constexpr int createFlag = 0100;           // O_CREAT on Linux
constexpr int tmpFileFlags = 020200000;    // O_TMPFILE on Linux
bool takesMode (int flags) noexcept { return (flags & createFlag) != 0 || (flags & tmpFileFlags) == tmpFileFlags; }
} // namespace

// One counted forwarder: return type, name, parameter list, argument list.
#define VANTOREL_COUNTED(Ret, name, params, args)                                  \
    extern "C" Ret name params                                                     \
    {                                                                              \
        static void* slot = nullptr;                                               \
        RealtimeCounter::noteBlockingCall (#name);                                 \
        return next<Ret (*) params> (#name, slot) args;                            \
    }

using Ptr = void*;
using Size = unsigned long;
using SSize = long;

VANTOREL_COUNTED (int, pthread_mutex_lock, (Ptr m), (m))
VANTOREL_COUNTED (int, pthread_mutex_trylock, (Ptr m), (m))
VANTOREL_COUNTED (int, pthread_mutex_timedlock, (Ptr m, Ptr t), (m, t))
VANTOREL_COUNTED (int, pthread_rwlock_rdlock, (Ptr l), (l))
VANTOREL_COUNTED (int, pthread_rwlock_wrlock, (Ptr l), (l))
VANTOREL_COUNTED (int, pthread_spin_lock, (Ptr l), (l))
VANTOREL_COUNTED (int, pthread_cond_wait, (Ptr c, Ptr m), (c, m))
VANTOREL_COUNTED (int, pthread_cond_timedwait, (Ptr c, Ptr m, Ptr t), (c, m, t))
VANTOREL_COUNTED (int, pthread_cond_clockwait, (Ptr c, Ptr m, int clock, Ptr t), (c, m, clock, t))
VANTOREL_COUNTED (int, pthread_join, (unsigned long thread, Ptr result), (thread, result))
VANTOREL_COUNTED (int, sem_wait, (Ptr s), (s))
VANTOREL_COUNTED (int, sem_timedwait, (Ptr s, Ptr t), (s, t))
VANTOREL_COUNTED (int, nanosleep, (Ptr t, Ptr rest), (t, rest))
VANTOREL_COUNTED (int, clock_nanosleep, (int clock, int flags, Ptr t, Ptr rest), (clock, flags, t, rest))
VANTOREL_COUNTED (int, usleep, (unsigned us), (us))
VANTOREL_COUNTED (unsigned, sleep, (unsigned s), (s))
VANTOREL_COUNTED (int, sched_yield, (), ())
VANTOREL_COUNTED (int, poll, (Ptr fds, Size n, int timeout), (fds, n, timeout))
VANTOREL_COUNTED (int, select, (int n, Ptr r, Ptr w, Ptr e, Ptr t), (n, r, w, e, t))
VANTOREL_COUNTED (SSize, read, (int fd, Ptr buffer, Size n), (fd, buffer, n))
VANTOREL_COUNTED (SSize, write, (int fd, const void* buffer, Size n), (fd, buffer, n))
VANTOREL_COUNTED (Ptr, fopen, (const char* path, const char* mode), (path, mode))
VANTOREL_COUNTED (Ptr, fopen64, (const char* path, const char* mode), (path, mode))
VANTOREL_COUNTED (Size, fwrite, (const void* data, Size size, Size n, Ptr file), (data, size, n, file))
VANTOREL_COUNTED (int, fflush, (Ptr file), (file))

#undef VANTOREL_COUNTED

namespace
{
template <typename... Leading>
int forwardOpen (const char* name, void*& slot, int flags, va_list args, Leading... leading)
{
    RealtimeCounter::noteBlockingCall (name);
    const unsigned mode = takesMode (flags) ? va_arg (args, unsigned) : 0u;
    return next<int (*) (Leading..., int, ...)> (name, slot) (leading..., flags, mode);
}
} // namespace

#define VANTOREL_COUNTED_OPEN(name, params, ...)                                  \
    extern "C" int name params                                                     \
    {                                                                              \
        static void* slot = nullptr;                                               \
        va_list args;                                                              \
        va_start (args, flags);                                                    \
        const int result = forwardOpen (#name, slot, flags, args, __VA_ARGS__); \
        va_end (args);                                                             \
        return result;                                                             \
    }

VANTOREL_COUNTED_OPEN (open, (const char* path, int flags, ...), path)
VANTOREL_COUNTED_OPEN (open64, (const char* path, int flags, ...), path)
VANTOREL_COUNTED_OPEN (openat, (int dir, const char* path, int flags, ...), dir, path)

#undef VANTOREL_COUNTED_OPEN

// Raw system calls, futex waits among them (std::atomic::wait and some locks go this way).
extern "C" long syscall (long number, ...)
{
    static void* slot = nullptr;
    RealtimeCounter::noteBlockingCall ("syscall");
    va_list args;
    va_start (args, number);
    long a[6];
    for (auto& v : a)
        v = va_arg (args, long);
    va_end (args);
    return next<long (*) (long, ...)> ("syscall", slot) (number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
