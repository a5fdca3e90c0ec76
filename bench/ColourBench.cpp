// Engine-level cost of one stereo frame for every built colour model, at its defaults and driven
// (the first parameter at 80 percent of its range), fed with -12 dBFS white noise at 48 kHz.
// Both the frame-by-frame path and runs of 512 frames with settled values are measured.
// The "xRealTime" counter is (1 / 48000 s) / (cost per frame).
#include "engines/colour/ColourEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

void colourModel (benchmark::State& state)
{
    const int id = (int) state.range (0);
    const bool driven = state.range (1) != 0;
    const bool runs = state.range (2) != 0;
    kyvsuite::ColourEngine engine (id);
    engine.prepare (48000.0, 512);

    const auto descriptor = kyvsuite::describeModel (id);
    std::vector<float> values (kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < descriptor.count; ++k)
        values[(size_t) k] = descriptor.params[k].defaultValue;
    if (driven)
        values[0] = descriptor.params[0].minimum + 0.8f * (descriptor.params[0].maximum - descriptor.params[0].minimum);

    constexpr size_t frames = 1 << 16;
    std::vector<float> left (frames), right (frames);
    std::mt19937 random (1);
    const float amplitude = 0.25118864f * 1.7320508f; // uniform noise with an RMS of -12 dBFS
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    for (size_t i = 0; i < frames; ++i)
    {
        left[i] = uniform (random);
        right[i] = uniform (random);
    }

    constexpr int block = 512;
    std::vector<float> l (block), r (block);
    size_t start = 0;
    for (auto _ : state)
    {
        std::copy (left.begin() + (long) start, left.begin() + (long) start + block, l.begin());
        std::copy (right.begin() + (long) start, right.begin() + (long) start + block, r.begin());
        if (runs)
            engine.processBlock (l.data(), r.data(), block, values.data());
        else
            for (int i = 0; i < block; ++i)
                engine.process (l[(size_t) i], r[(size_t) i], values.data());
        benchmark::DoNotOptimize (l.data());
        benchmark::DoNotOptimize (r.data());
        start = (start + block) & (frames - 1);
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * block);
    state.counters["xRealTime"] = benchmark::Counter ((double) state.iterations() * block / 48000.0, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK (colourModel)
    ->ArgsProduct ({ { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 52, 54 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "id", "driven", "runs" });

BENCHMARK_MAIN();
