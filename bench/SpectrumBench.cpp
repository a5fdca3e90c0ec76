// Cost of the spectrum view on the message thread: one timer tick (drain a full feed of eight
// blocks, sixteen FFTs, repaint the 990 x 240 view into an image) and one response curve.
#include "editor/EqResponse.h"
#include "editor/SpectrumView.h"
#include "shell/Processor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<float> noise (size_t length)
{
    // The fixed seed makes each call return the same sequence, so runs can be compared with one
    // another.
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> v (length);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

// Settings that give every model a non-trivial curve.
void shapeCurve (kyvsuite::Processor& p)
{
    // The sign follows the parameter's index in the descriptor, not its place among the dB
    // parameters: index 0 gets +6 dB, index 1 gets -6 dB, index 2 gets +6 dB. Parameters in other
    // units keep their values. The host call takes a 0 to 1 value, hence the conversion from dB.
    for (int k = 0; k < p.descriptor.count; ++k)
        if (juce::String (p.descriptor.params[k].unit) == "dB")
            if (auto* parameter = p.parameters.getParameter (p.descriptor.params[k].id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (k % 2 == 0 ? 6.0f : -6.0f));
}

void viewTick (benchmark::State& state)
{
    kyvsuite::Processor processor ((int) state.range (0));
    processor.prepareToPlay (48000.0, 512);
    shapeCurve (processor);
    // The view drains the processor's own fifo, so the processor is declared first and is
    // destroyed after it.
    kyvspectrum::View view (processor.parameters, processor.analysisFifo, processor.bandValues.data(),
                            processor.modelId, processor.descriptor);
    view.setSize (990, 240);
    juce::Image image (juce::Image::ARGB, 990, 240, true);
    const auto feed = noise (kyvsuite::AnalysisFifo::capacity);

    for (auto _ : state)
    {
        // Each tick empties the feed, so it is refilled before the next one, with the clock
        // stopped to keep the pushes out of the figure. Without the refill, later iterations would
        // time a drain with nothing in it.
        state.PauseTiming();
        for (float x : feed)
            processor.analysisFifo.push (x, -x);
        state.ResumeTiming();

        view.analyseFifo();
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (500, 120));
    }
}

// The analysis half of viewTick: the view gets no size and is never painted, so the difference
// between the two figures is roughly the cost of painting.
void drainOnly (benchmark::State& state)
{
    kyvsuite::Processor processor (14);
    kyvspectrum::View view (processor.parameters, processor.analysisFifo, processor.bandValues.data(), 14,
                            processor.descriptor);
    const auto feed = noise (kyvsuite::AnalysisFifo::capacity);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (float x : feed)
            processor.analysisFifo.push (x, x);
        state.ResumeTiming();
        view.analyseFifo();
        benchmark::DoNotOptimize (view.spectrumDb[100]);
    }
}

// The painting half of viewTick: nothing is pushed or analysed, so every iteration draws the same
// unchanged view state.
void paintOnly (benchmark::State& state)
{
    kyvsuite::Processor processor ((int) state.range (0));
    shapeCurve (processor);
    kyvspectrum::View view (processor.parameters, processor.analysisFifo, processor.bandValues.data(),
                            processor.modelId, processor.descriptor);
    view.setSize (990, 240);
    juce::Image image (juce::Image::ARGB, 990, 240, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (500, 120));
    }
}

// One curve as painted: every second column of the 906-pixel plot, 454 points.
std::vector<double> curveFrequencies()
{
    const kyvspectrum::SpectrumGeometry g { 990.0, 240.0, 48000.0 };
    std::vector<double> f;
    // The end is included: columns 0, 2, 4 up to 906 make 906 / 2 + 1 = 454 points.
    for (int i = 0; i <= (int) g.plotWidth(); i += 2)
        f.push_back (g.columnFrequency (i));
    return f;
}

// Builds in plain units the settings that shapeCurve applies through a processor, with the other
// parameters at their defaults. Slots past the model's count stay at zero.
std::vector<float> curveValues (int id)
{
    const auto d = kyvsuite::describeModel (id);
    std::vector<float> v (kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < d.count; ++k)
        v[(size_t) k] = juce::String (d.params[k].unit) == "dB" ? (k % 2 == 0 ? 6.0f : -6.0f) : d.params[k].defaultValue;
    return v;
}

// One iteration is a whole curve, so the time reported covers 454 separate calls, not one.
void computeResponseCurve (benchmark::State& state)
{
    const int id = (int) state.range (0);
    const auto values = curveValues (id);
    const auto frequencies = curveFrequencies();
    for (auto _ : state)
        for (double f : frequencies)
            benchmark::DoNotOptimize (kyvspectrum::computeResponse (id, values.data(), f, 48000.0, nullptr, 0));
}

// What paint does: the chain designed once, evaluated per point (same numbers as above).
void designedChainCurve (benchmark::State& state)
{
    const int id = (int) state.range (0);
    const auto values = curveValues (id);
    const auto frequencies = curveFrequencies();
    for (auto _ : state)
    {
        // Designing inside the timed loop charges each curve for one design plus its 454
        // evaluations, which keeps the figure comparable with computeResponseCurve.
        const auto chain = kyvspectrum::designResponseChain (id, values.data(), 48000.0, nullptr, 0);
        for (double f : frequencies)
            benchmark::DoNotOptimize (chain.at (f));
    }
}
} // namespace

BENCHMARK (viewTick)->Arg (14)->Arg (16)->Arg (18)->Unit (benchmark::kMicrosecond);
BENCHMARK (drainOnly)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintOnly)->Arg (14)->Arg (16)->Arg (18)->Unit (benchmark::kMicrosecond);
// Both curve benchmarks take the same model ids, so their figures can be compared pair by pair.
BENCHMARK (computeResponseCurve)->Arg (14)->Arg (16)->Unit (benchmark::kMicrosecond);
BENCHMARK (designedChainCurve)->Arg (14)->Arg (16)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework; // components and images need the message manager
    // Initialize reads the benchmark flags, such as a filter, so it has to come before the run.
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
