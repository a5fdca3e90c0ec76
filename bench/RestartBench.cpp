// What a transport start or jump costs on the audio thread: the engine's restart of its
// free-running clocks, for the engine with the most line memory to look at (the time engine, its
// lines silent, so every sample is read; and ringing, so each line stops at its first block), the
// colour engine's tape and pitch buffers, and the instrument engine's tonewheels.
//
// Run: build/bench/kyv_restart_bench
#include "shell/Engine.h"

#include <benchmark/benchmark.h>

namespace
{

void restart (benchmark::State& state, int modelId, double rate, bool ringing)
{
    auto engine = kyvsuite::createEngine (modelId);
    engine->prepare (rate, 512);
    if (ringing)
        for (int i = 0; i < (int) rate; ++i)
        {
            float left = 0.5f, right = -0.5f;
            engine->process (left, right, nullptr);
        }
    for (auto _ : state)
    {
        engine->restartFreeRunning();
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK_CAPTURE (restart, time_silent_48k, 42, 48000.0, false);
BENCHMARK_CAPTURE (restart, time_silent_192k, 42, 192000.0, false);
BENCHMARK_CAPTURE (restart, time_ringing_48k, 42, 48000.0, true);
BENCHMARK_CAPTURE (restart, colour_silent_48k, 51, 48000.0, false);
BENCHMARK_CAPTURE (restart, instrument_48k, 60, 48000.0, false);

BENCHMARK_MAIN();
