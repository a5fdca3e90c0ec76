// Cost per value of the lane tanh against the maths library's own, on groups of 8 and 16 values
// (one frame of an instrument's voices) in [-4, 4]. The groups step through a long buffer, so
// that the library's branches see a changing mix rather than one pattern learnt by heart: random
// values (signal 0), or one slow sine a voice, each of its own pitch, as in a sustained chord
// (signal 1), whose branches the processor predicts better. The "s/value" counter is the cost of
// one value.
#include "engines/shared/LibraryTanhLanes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

void tanhGroups (benchmark::State& state, bool lanes)
{
    const int group = (int) state.range (0);
    const bool smooth = state.range (1) != 0;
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
    for (size_t i = 0; i < size; ++i)
        x[i] = smooth ? 4.0f * (float) std::sin (0.002 * (double) (i / (size_t) group) * (1.0 + 0.37 * (double) (i % (size_t) group)))
                      : uniform (random);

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

BENCHMARK (tanhLibrary)->ArgsProduct ({ { 8, 16 }, { 0, 1 } })->ArgNames ({ "values", "signal" });
BENCHMARK (tanhLaned)->ArgsProduct ({ { 8, 16 }, { 0, 1 } })->ArgNames ({ "values", "signal" });

BENCHMARK_MAIN();
