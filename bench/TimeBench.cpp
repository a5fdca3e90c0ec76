// The reverbs' tails: cost per stereo frame through Processor::processBlock at 48 kHz, blocks of
// 512, for noise input ("active"), for the silent tail from the moment a second of full-scale
// noise stops ("tail"), and for the tail a minute later, where the ringing has decayed into the
// range of denormal numbers ("late_tail"). The silent cases must cost no more than the active one.
//
// Run: build/bench/kyv_time_bench
#include "shell/Processor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum class Phase { active, tail, lateTail };

void reverbTail (benchmark::State& state, int modelId, Phase phase)
{
    kyvsuite::Processor processor (modelId);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> noise (2, blockSize * 16), block (2, blockSize);
    juce::Random random (31);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    juce::MidiBuffer midi;

    int next = 0;
    auto noiseBlock = [&]
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, noise, c, next * blockSize, blockSize);
        next = (next + 1) % 16;
        processor.processBlock (block, midi);
    };
    auto silentBlock = [&]
    {
        block.clear();
        processor.processBlock (block, midi);
    };

    const int blocksPerSecond = (int) sampleRate / blockSize;
    for (int i = 0; i < blocksPerSecond; ++i)
        noiseBlock();
    if (phase == Phase::lateTail)
        for (int i = 0; i < 60 * blocksPerSecond; ++i)
            silentBlock();

    for (auto _ : state)
    {
        if (phase == Phase::active)
            noiseBlock();
        else
            silentBlock();
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    for (int id : { 31, 32, 33, 34, 35, 40 })
    {
        const juce::String name = juce::String (id) + "_" + kyvsuite::describeModel (id).name;
        const std::pair<const char*, Phase> phases[] = { { "active", Phase::active }, { "tail", Phase::tail }, { "late_tail", Phase::lateTail } };
        for (const auto& [label, phase] : phases)
            benchmark::RegisterBenchmark ((name + "/" + label).toRawUTF8(), reverbTail, id, phase)->MinTime (0.2)->Unit (benchmark::kMicrosecond);
    }
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
