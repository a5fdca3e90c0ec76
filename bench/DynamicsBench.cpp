// Cost of one stereo frame for every dynamics and EQ model at its default settings, fed with
// -12 dBFS white noise at 48 kHz. The "xRealTime" counter is (1 / 48000 s) / (cost per frame).
#include "engines/dynamics/DynamicsEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

void dynamicsModel (benchmark::State& state)
{
    const int id = (int) state.range (0);
    kyvsuite::DynamicsEngine engine (id);
    engine.prepare (48000.0, 512);

    const auto descriptor = kyvsuite::describeModel (id);
    std::vector<float> values (kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < descriptor.count; ++k)
        values[(size_t) k] = descriptor.params[k].defaultValue;

    // A long noise buffer, so that the loop measures the model rather than the generator.
    constexpr size_t frames = 1 << 16;
    std::vector<float> noise (2 * frames);
    std::mt19937 random (1);
    const float amplitude = 0.25118864f * 1.7320508f; // uniform noise with an RMS of -12 dBFS
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    for (auto& x : noise)
        x = uniform (random);

    // Warm up past the followers' attack so that the steady state is measured.
    size_t n = 0;
    for (size_t i = 0; i < frames; ++i)
    {
        float l = noise[2 * i], r = noise[2 * i + 1];
        engine.process (l, r, values.data());
    }

    for (auto _ : state)
    {
        float l = noise[2 * n], r = noise[2 * n + 1];
        engine.process (l, r, values.data());
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
        n = (n + 1) & (frames - 1);
    }

    state.SetItemsProcessed ((int64_t) state.iterations());
    // Frames per second divided by 48000: how many times faster than real time at 48 kHz.
    state.counters["xRealTime"] = benchmark::Counter ((double) state.iterations() / 48000.0, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK (dynamicsModel)->DenseRange (2, 20)->ArgName ("id");

BENCHMARK_MAIN();
