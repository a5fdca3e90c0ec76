// Cost per stereo frame of the model 14 processor, against the floor it cannot beat: four
// 64-bit biquad sections per frame (two per channel), the same arithmetic without the shell;
// and the shell's own cost, with an engine that does nothing.
#include "shell/Processor.h"
#include "engines/dynamics/BiquadSection.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr int blockSize = 512;

std::vector<float> noise (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-0.25f, 0.25f);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = d (rng);
    return v;
}

void perFrame (benchmark::State& state)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    // Seconds per stereo frame (printed with an SI prefix, e.g. 4.1n).
    state.counters["per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Blocks of the same noise through a processor.
struct NoisePlayer
{
    void play (kyvsuite::Processor& processor)
    {
        buffer.copyFrom (0, 0, left.data(), blockSize);
        buffer.copyFrom (1, 0, right.data(), blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const std::vector<float> left = noise (blockSize, 1), right = noise (blockSize, 2);
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

void baselineFourBiquads (benchmark::State& state)
{
    kyvsuite::BiquadSection sections[4];
    sections[0].design (kyvsuite::FilterKind::HighPass, 25.0, 0.707, 0.0, 48000.0);
    sections[1] = sections[0];
    sections[2].design (kyvsuite::FilterKind::LowShelf, 80.0, 0.8, 3.0, 48000.0);
    sections[3] = sections[2];
    auto left = noise (blockSize, 1), right = noise (blockSize, 2);
    for (auto _ : state)
    {
        // Copies for the block, as a tight loop keeps them: the states stay in registers.
        auto s0 = sections[0], s1 = sections[1], s2 = sections[2], s3 = sections[3];
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = (float) s2.tick ((float) s0.tick (left[(size_t) i]));
            right[(size_t) i] = (float) s3.tick ((float) s1.tick (right[(size_t) i]));
        }
        sections[0] = s0; sections[1] = s1; sections[2] = s2; sections[3] = s3;
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    perFrame (state);
}

void processorBlocks (benchmark::State& state, bool glide)
{
    kyvsuite::Processor processor (14);
    processor.prepareToPlay (48000.0, blockSize);
    auto* fundamental = processor.parameters.getParameter ("fundamental");
    NoisePlayer player;
    bool high = false;
    for (auto _ : state)
    {
        if (glide)
        {
            // A new target every block keeps the value gliding: the shelf is redesigned every frame.
            high = ! high;
            fundamental->setValueNotifyingHost (high ? 0.8f : 0.2f);
        }
        player.play (processor);
    }
    perFrame (state);
}

// Minutes of silence after loud audio must cost what audio costs: no denormal slowdown.
void processorSilenceAfterLoudInput (benchmark::State& state)
{
    kyvsuite::Processor processor (14);
    processor.parameters.getParameter ("resonance")->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blockSize; ++i)
        buffer.setSample (0, i, (i % 2) ? 1.0f : -1.0f), buffer.setSample (1, i, 1.0f);
    processor.processBlock (buffer, midi);
    for (auto _ : state)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state);
}

// The processor's own work, with an engine that hands every frame back as it came: the dry line
// (with a latency), the crossfade settled or gliding, the finite check, the meters and the scope
// and spectrum feeds. Arguments: model id (11 feeds the spectrum view), latency, bypass toggled.
struct PassThroughEngine final : kyvsuite::Engine
{
    explicit PassThroughEngine (int latencySamples) : delay (latencySamples) {}
    void prepare (double, int) override {}
    void process (float&, float&, const float*) noexcept override {}
    void processBlock (float*, float*, int, const float*) noexcept override {}
    int latency() const noexcept override { return delay; }
    int delay;
};

void processorShellOnly (benchmark::State& state)
{
    kyvsuite::Processor processor ((int) state.range (0));
    processor.engine = std::make_unique<PassThroughEngine> ((int) state.range (1));
    processor.prepareToPlay (48000.0, blockSize);
    auto* bypass = processor.parameters.getParameter ("bypass");
    NoisePlayer player;
    bool bypassed = false;
    for (auto _ : state)
    {
        if (state.range (2) != 0)
        {
            // Toggled every block: the crossfade never settles.
            bypassed = ! bypassed;
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        }
        // The spectrum view is not reading: its feed stays open rather than filling up and dropping.
        processor.analysisFifo.readCount.store (processor.analysisFifo.writeCount.load());
        player.play (processor);
    }
    perFrame (state);
}

void processorSteady (benchmark::State& state) { processorBlocks (state, false); }
void processorGlidingFrequency (benchmark::State& state) { processorBlocks (state, true); }
} // namespace

BENCHMARK (baselineFourBiquads);
BENCHMARK (processorSteady);
BENCHMARK (processorGlidingFrequency);
BENCHMARK (processorSilenceAfterLoudInput);
BENCHMARK (processorShellOnly)
    ->ArgNames ({ "model", "latency", "toggled" })
    ->Args ({ 14, 0, 0 })
    ->Args ({ 14, 0, 1 })
    ->Args ({ 14, 300, 0 })
    ->Args ({ 11, 0, 0 });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
