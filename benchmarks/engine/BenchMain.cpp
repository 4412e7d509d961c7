#include <benchmark/benchmark.h>

// The engine benchmark and the stages' benchmarks run from this one executable.
BENCHMARK_MAIN();
