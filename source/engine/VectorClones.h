#pragma once

// Marks a hot loop to be compiled three times, for AVX-512, for AVX2 and for the x86-64 baseline;
// the dynamic loader picks the one the machine runs. The engine is compiled without fused
// multiply-adds (-ffp-contract=off), which the AVX-512 build would otherwise use: every version
// rounds alike, so the output does not depend on the machine.
// Not in sanitizer builds: the loader runs the choosing code before the sanitizer's runtime is
// ready, and instrumented code crashes there.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_ADDRESS__) \
    && ! defined(__SANITIZE_THREAD__)
#define VANTOREL_VECTOR_CLONES __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#define VANTOREL_WIDE_VECTORS 1
#else
#define VANTOREL_VECTOR_CLONES
#define VANTOREL_WIDE_VECTORS 0
#endif

#if VANTOREL_WIDE_VECTORS
namespace VectorClones
{
// Whether this machine runs AVX-512, for loops written out for sixteen lanes by hand (the clones
// above are chosen by the loader; these are chosen with this flag, set once when the library loads).
inline const bool wideVectors = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") != 0;
}();
} // namespace VectorClones
#endif
