// Formatting throughput of the runtime: the masks every grid and print uses.
#include <benchmark/benchmark.h>

#include "platform/rtl/format.h"

static void BM_FormatFloat(benchmark::State& state) {
    double v = 1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatFloat("###,###,##0.00", v));
        v += 0.01;
    }
}
BENCHMARK(BM_FormatFloat);
