// The double-precision lane sine against the library's sine, per value, on block sizes the
// instruments use (a few voices, a block of sub-samples), angles in [0, 2 pi).
#include "engines/shared/LibraryDoubleSineLanes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
std::vector<double> angles (int count)
{
    std::vector<double> x ((size_t) count);
    uint64_t state = 12345;
    for (auto& v : x)
    {
        // Unsigned arithmetic wraps modulo 2^64, which this generator relies on. The seed is
        // fixed, so a given count yields the same angles in every run and for both sines.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the upper 53 bits, as many as a double's mantissa holds, and 0x1p-53
        // scales them into [0, 1). A shifted state of 2^52 gives 0.5 and so an angle of pi.
        v = 6.283185307179586 * ((double) (state >> 11) * 0x1p-53);
    }
    return x;
}

void run (benchmark::State& state, bool lanes, bool turns = false)
{
    const int count = (int) state.range (0);
    const auto x = angles (count);
    std::vector<double> out ((size_t) count);
    const bool available = lanes && kyvsuite::doubleSineLanesAvailable();
    // SkipWithError does not return from here; it makes the loop below run no iterations.
    if (lanes && ! available)
        state.SkipWithError ("no lanes on this processor or C library");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (x.data());
        if (turns)
            kyvsuite::doubleSineOfTurnsLanes (x.data(), out.data(), count, available);
        else
            kyvsuite::doubleSineLanes (x.data(), out.data(), count, available);
        benchmark::ClobberMemory();
    }
    // Rate and invert together give seconds divided by values: a million iterations of 8 values in
    // 0.02 s report 2.5e-9.
    state.counters["per_value"] = benchmark::Counter ((double) state.iterations() * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void lanes (benchmark::State& state) { run (state, true); }
void library (benchmark::State& state) { run (state, false); }
void lanesOfTurns (benchmark::State& state) { run (state, true, true); }
} // namespace

BENCHMARK (library)->Arg (8)->Arg (42)->Arg (176)->Arg (1024);
BENCHMARK (lanes)->Arg (8)->Arg (42)->Arg (176)->Arg (1024);
BENCHMARK (lanesOfTurns)->Arg (8)->Arg (42)->Arg (176)->Arg (1024);

BENCHMARK_MAIN();
