// Cost of every model through Processor::processBlock: default parameters, 48 kHz, stereo,
// blocks of 512, measured as nanoseconds per stereo frame and as a real-time factor (seconds of
// audio per second of CPU). Models whose engine is a placeholder are timed too (that is the
// processor's own overhead) but reported in a separate table, never among the real figures.
//
// Run: build/bench/kyv_bench_all_models            (about 15 s)
//      build/bench/kyv_bench_all_models --benchmark_filter=model/14_
#include "shell/CabinetInstall.h"
#include "shell/Engine.h"
#include "shell/Processor.h"
#include "tools/render/BuiltEngines.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int inputBlocks = 16; // distinct blocks of noise cycled through, so no block repeats at once

juce::AudioBuffer<float> noiseInput()
{
    juce::AudioBuffer<float> noise (2, blockSize * inputBlocks);
    juce::Random random (2024);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    return noise;
}

// Why a model's figure is not a real engine's cost, or empty when it is.
std::string placeholderReason (int modelId)
{
    const auto kind = kyvsuite::engineKindForId (modelId);
    if (! kyvrender::engineIsBuilt (kind))
        return "engine not built";

    // A model branch that is still a stub hands every sample back untouched, whatever its values.
    // The probe is loud, then very quiet, so that real dynamics models that are transparent at
    // one level (a gate while open, a compressor below threshold) still change something, and it
    // runs at the defaults and at values off them, since an equaliser is transparent at its
    // flat defaults.
    const auto descriptor = kyvsuite::describeModel (modelId);
    std::vector<float> offDefaults ((size_t) kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < descriptor.count; ++k)
        offDefaults[(size_t) k] = descriptor.params[k].minimum + 0.3f * (descriptor.params[k].maximum - descriptor.params[k].minimum);

    for (const float* values : { (const float*) nullptr, (const float*) offDefaults.data() })
    {
        auto engine = kyvsuite::createEngine (modelId);
        engine->prepare (sampleRate, blockSize);
        juce::Random random (7);
        for (int i = 0; i < 24000; ++i)
        {
            const float level = i < 8000 ? 0.5f : 0.001f;
            const float inLeft = level * (random.nextFloat() * 2.0f - 1.0f), inRight = level * (random.nextFloat() * 2.0f - 1.0f);
            float left = inLeft, right = inRight;
            engine->process (left, right, values);
            if (left != inLeft || right != inRight)
                return {};
        }
    }
    return "passes audio through unchanged";
}

// A cabinet response of the longest length the engine takes, in place of the 256-tap procedural one.
constexpr int fullCabinetTaps = 2048;

void processModel (benchmark::State& state, int modelId, int cabinetTaps)
{
    kyvsuite::Processor processor (modelId);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    if (cabinetTaps > 0)
    {
        std::vector<float> response ((size_t) cabinetTaps);
        for (size_t i = 0; i < response.size(); ++i)
            response[i] = 0.5f * std::exp (-0.002f * (float) i) * std::cos (0.3f * (float) i);
        kyvsuite::installCabinet (processor, response, sampleRate, "bench");
    }

    const auto input = noiseInput();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    // Instruments hold a four-note chord for the whole measurement.
    if (kyvsuite::isInstrumentId (modelId))
    {
        for (int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        processor.processBlock (block, midi);
    }

    int next = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, next * blockSize, blockSize);
        next = (next + 1) % inputBlocks;
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

struct Row
{
    int modelId;
    std::string name, reason;
    int cabinetTaps = 0; // a loaded cabinet response of this length, or none
    std::string benchmarkName = {};
    double nsPerFrame = 0.0, realTime = 0.0;
};

// Prints Google Benchmark's usual lines, then the two summary tables.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    explicit TableReporter (std::vector<Row>& r) : rows (r) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            for (auto& row : rows)
                if (run.benchmark_name() == row.benchmarkName || juce::String (run.benchmark_name()).startsWith (row.benchmarkName + "/"))
                {
                    row.nsPerFrame = run.counters.at ("ns_per_frame");
                    row.realTime = run.counters.at ("x_realtime");
                }
    }

private:
    std::vector<Row>& rows;
};

void printTable (const char* title, const std::vector<Row>& rows, bool placeholders)
{
    std::printf ("\n%s\n%4s  %-12s %14s %14s%s\n", title, "id", "model", "ns/frame", "x real time", placeholders ? "  why" : "");
    for (const auto& row : rows)
        if (row.reason.empty() != placeholders && row.nsPerFrame > 0.0) // rows left out by --benchmark_filter stay out
            std::printf ("%4d  %-12s %14.1f %14.0f%s%s\n", row.modelId, row.name.c_str(), row.nsPerFrame, row.realTime,
                         placeholders ? "  " : "", row.reason.c_str());
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    std::vector<Row> rows;
    for (int id = 2; id <= 62; ++id)
    {
        rows.push_back ({ id, kyvsuite::describeModel (id).name, placeholderReason (id) });
        if (id == 53)
            rows.push_back ({ id, rows.back().name + " 2048", rows.back().reason, fullCabinetTaps });
    }

    // Real engines first, placeholders after, each with a name that says which it is.
    for (bool placeholders : { false, true })
        for (auto& row : rows)
            if (row.reason.empty() != placeholders)
            {
                const auto name = juce::String (placeholders ? "placeholder/" : "model/") + juce::String (row.modelId) + "_"
                                  + juce::String (row.name).replaceCharacter (' ', '_');
                row.benchmarkName = name.toStdString();
                benchmark::RegisterBenchmark (name.toRawUTF8(), processModel, row.modelId, row.cabinetTaps)
                    ->MinTime (0.1)
                    ->Unit (benchmark::kMicrosecond);
            }

    benchmark::Initialize (&argc, argv);
    TableReporter reporter (rows);
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    printTable ("Models with a working engine (stereo, 48 kHz, blocks of 512, defaults):", rows, false);
    printTable ("Placeholders (processor overhead only, not an engine's cost):", rows, true);
    return 0;
}
