// Cost per value of the lane tanh against the maths library's own, on groups of 8 and 16 values
// (one frame of an instrument's voices) drawn from [-4, 4]. The groups step through a long buffer
// of random values so that the library's branches see the mix a real signal gives them rather
// than one pattern learnt by heart. The "s/value" counter is the cost of one value (printed as 18.4n for 18.4 ns).
#include "engines/shared/LibraryTanhLanes.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

void tanhGroups (benchmark::State& state, bool lanes)
{
    const int group = (int) state.range (0);
    const bool available = lanes && kyvsuite::tanhLanesAvailable();
    if (lanes && ! available)
    {
        state.SkipWithError ("no lanes with this processor and C library");
        return;
    }

    constexpr size_t size = 1 << 14;
    std::vector<float> x (size), out (size);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> uniform (-4.0f, 4.0f);
    for (auto& v : x)
        v = uniform (random);

    size_t n = 0;
    for (auto _ : state)
    {
        kyvsuite::tanhLanes (x.data() + n, out.data() + n, group, available);
        benchmark::DoNotOptimize (out.data() + n);
        benchmark::ClobberMemory();
        n = (n + (size_t) group) & (size - 1);
    }
    state.counters["s/value"] = benchmark::Counter ((double) group, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void tanhLibrary (benchmark::State& state) { tanhGroups (state, false); }
void tanhLaned (benchmark::State& state) { tanhGroups (state, true); }

} // namespace

BENCHMARK (tanhLibrary)->Arg (8)->Arg (16)->ArgName ("values");
BENCHMARK (tanhLaned)->Arg (8)->Arg (16)->ArgName ("values");

BENCHMARK_MAIN();
