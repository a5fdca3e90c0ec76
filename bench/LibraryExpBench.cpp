// Cost per value of the lane exp and of the maths library's exp, on arrays of the sizes the
// instruments hand over (a few voices, a block of decays), with exponents in [-20, 0].
#include "engines/shared/LibraryExpLanes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
std::vector<double> exponents (int count)
{
    std::vector<double> x ((size_t) count);
    uint32_t state = 12345;
    for (auto& v : x)
    {
        state = state * 1664525u + 1013904223u;
        v = -20.0 * (double) (state >> 8) * 0x1p-24;
    }
    return x;
}

void run (benchmark::State& state, bool lanes)
{
    const int count = (int) state.range (0);
    const auto x = exponents (count);
    std::vector<double> out ((size_t) count);
    const bool available = lanes && kyvsuite::expLanesAvailable();
    if (lanes && ! available)
        state.SkipWithError ("no lanes on this processor or C library");
    for (auto _ : state)
    {
        kyvsuite::expLanes (x.data(), out.data(), count, available);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * count);
    state.counters["ns_per_value"] = benchmark::Counter ((double) count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExpLanes (benchmark::State& state) { run (state, true); }
void BM_ExpLibrary (benchmark::State& state) { run (state, false); }
} // namespace

BENCHMARK (BM_ExpLanes)->Arg (8)->Arg (32)->Arg (256);
BENCHMARK (BM_ExpLibrary)->Arg (8)->Arg (32)->Arg (256);

BENCHMARK_MAIN();
