// Cost of every model through Processor::processBlock: default parameters, 48 kHz, stereo,
// blocks of 512, white noise at -12 dBFS RMS, measured as nanoseconds per stereo frame and as a
// real-time factor (seconds of audio per second of CPU). Models whose engine is a placeholder are timed too (that is the
// processor's own overhead) but reported in a separate table, never among the real figures.
// Most real models run a second time at a busy setting, as "busy/<id>_<name>": colour models driven
// (their first parameter, the drive, at 80 percent of its range); the others with any Size, Decay,
// Feedback, Depth, Fast, Drive, Shape or Detune control at its maximum (the longest lines, the
// most ringing, the busiest modulation); the cabinet with a full 2048-tap response. Instruments are measured with 1, 8 and 16 notes held
// (the mono models sound one voice whatever is held; the drum kit plays that many drum notes,
// struck again before their tails end, and the electric piano's notes are struck again before
// they die away).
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
            noise.setSample (c, i, 0.43506946f * (random.nextFloat() * 2.0f - 1.0f)); // RMS 0.2512: -12 dBFS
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

// The cabinet's busy setting is a loaded response of the longest length the engine takes, in place
// of the 256-tap procedural one.
constexpr int cabinetId = 53, fullCabinetTaps = 2048;

void loadFullCabinet (kyvsuite::Processor& processor)
{
    std::vector<float> response ((size_t) fullCabinetTaps);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = 0.5f * std::exp (-0.002f * (float) i) * std::cos (0.3f * (float) i);
    kyvsuite::installCabinet (processor, response, sampleRate, "bench");
}

// Puts the processor at its model's busy setting; false when the model has none.
bool setBusy (kyvsuite::Processor& processor, int modelId)
{
    if (modelId == cabinetId)
        return true; // a full-length response, loaded after prepare
    if (kyvsuite::engineKindForId (modelId) == kyvsuite::EngineKind::colour)
    {
        const auto& first = processor.descriptor.params[0];
        auto* parameter = processor.parameters.getParameter (first.id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (first.minimum + 0.8f * (first.maximum - first.minimum)));
        return true;
    }
    bool any = false;
    for (int k = 0; k < processor.descriptor.count; ++k)
    {
        const juce::String id (processor.descriptor.params[k].id);
        if (id == "size" || id == "decay" || id == "feedback" || id == "depth" || id == "fast" || id == "drive"
            || id == "shape" || id == "detune")
        {
            processor.parameters.getParameter (id)->setValueNotifyingHost (1.0f);
            any = true;
        }
    }
    return any;
}

// The notes an instrument holds: a spread of pitches, or for the drum kit its mapped drum notes.
juce::MidiBuffer heldNotes (int modelId, int count)
{
    static constexpr int drums[16] = { 36, 38, 42, 46, 49, 45, 47, 56, 37, 39, 41, 43, 48, 50, 51, 53 };
    juce::MidiBuffer midi;
    for (int k = 0; k < count; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, modelId == 61 ? drums[k] : 48 + 3 * k, (juce::uint8) 100), 0);
    return midi;
}

void processModel (benchmark::State& state, int modelId, bool busy, int notes)
{
    kyvsuite::Processor processor (modelId);
    if (busy)
        setBusy (processor, modelId);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    if (busy && modelId == cabinetId)
        loadFullCabinet (processor);

    const auto input = noiseInput();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    const auto held = heldNotes (modelId, notes);

    if (notes > 0)
    {
        midi = held;
        processor.processBlock (block, midi);
    }

    int next = 0;
    int blocksPlayed = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, next * blockSize, blockSize);
        next = (next + 1) % inputBlocks;
        // Drum voices end with their tails (9 s at the defaults): strike them again every 5 s. The
        // electric piano's held notes die away (no sustain at the defaults: silent after 4.8 s):
        // strike them again every 4 s, so that they sound all through.
        ++blocksPlayed;
        if (notes > 0 && ((modelId == 61 && blocksPlayed % 469 == 0) || (modelId == 59 && blocksPlayed % 375 == 0)))
            midi = held;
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
    bool busy = false;
    int notes = 0; // instruments: notes held
    double nsPerFrame = 0.0, realTime = 0.0;

    juce::String benchmarkName() const
    {
        auto text = juce::String (! reason.empty() ? "placeholder/" : (busy ? "busy/" : "model/")) + juce::String (modelId) + "_"
                    + juce::String (name);
        if (notes > 0)
            text << "/notes:" << notes;
        return text;
    }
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
        {
            // With --benchmark_repetitions the table shows the median, never the spread.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            for (auto& row : rows)
                if (juce::String (run.benchmark_name()).upToFirstOccurrenceOf ("/min_time", false, false) == row.benchmarkName())
                {
                    row.nsPerFrame = run.counters.at ("ns_per_frame");
                    row.realTime = run.counters.at ("x_realtime");
                }
        }
    }

private:
    std::vector<Row>& rows;
};

void printTable (const char* title, const std::vector<Row>& rows, bool placeholders)
{
    std::printf ("\n%s\n%4s  %-22s %5s %14s %14s%s\n", title, "id", "model", "notes", "ns/frame", "x real time", placeholders ? "  why" : "");
    for (const auto& row : rows)
        if (row.reason.empty() != placeholders && row.nsPerFrame > 0.0) // rows left out by --benchmark_filter stay out
            std::printf ("%4d  %-22s %5s %14.1f %14.0f%s%s\n", row.modelId, (row.name + (row.busy ? " (busy)" : "")).c_str(),
                         row.notes > 0 ? std::to_string (row.notes).c_str() : "", row.nsPerFrame, row.realTime,
                         placeholders ? "  " : "", row.reason.c_str());
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    std::vector<Row> rows;
    for (int id = 2; id <= 62; ++id)
    {
        const auto name = kyvsuite::describeModel (id).name;
        const auto reason = placeholderReason (id);
        if (kyvsuite::isInstrumentId (id))
        {
            for (int notes : { 1, 8, 16 })
                rows.push_back ({ id, name, reason, false, notes });
            continue;
        }
        rows.push_back ({ id, name, reason });
        kyvsuite::Processor probe (id);
        if (reason.empty() && setBusy (probe, id))
            rows.push_back ({ id, name, {}, true });
    }

    // Real engines first, placeholders after, each with a name that says which it is.
    for (bool placeholders : { false, true })
        for (const auto& row : rows)
            if (row.reason.empty() != placeholders)
                benchmark::RegisterBenchmark (row.benchmarkName().toRawUTF8(), processModel, row.modelId, row.busy, row.notes)
                    ->MinTime (0.1)
                    ->Unit (benchmark::kMicrosecond);

    benchmark::Initialize (&argc, argv);
    TableReporter reporter (rows);
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    printTable ("Models with a working engine (stereo, 48 kHz, blocks of 512, -12 dBFS noise; defaults, busy where the model "
                "has such a setting, instruments with 1, 8 and 16 notes):", rows, false);
    printTable ("Placeholders (processor overhead only, not an engine's cost):", rows, true);
    return 0;
}
