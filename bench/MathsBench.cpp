// Cost per value of our maths, on every backend this processor has, against the standard
// library's functions one value at a time and, where they exist, the library-copying lanes.
// Arrays of 256 values (a block of one voice's operators, or a few frames of a chord) from each
// function's engine range, in random order so branches are not learnt. "ns/value" is the figure.
//   kyv_maths_bench --benchmark_filter=sin
#include "engines/shared/LibraryDoubleSineLanes.h"
#include "engines/shared/LibraryExpLanes.h"
#include "engines/shared/LibrarySineLanes.h"
#include "engines/shared/LibraryTanhLanes.h"
#include "engines/shared/maths/Maths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{

// Shared by the input generator, the output buffers, the loops and the divisor in perValue, so
// that the reported cost stays per value when it changes.
constexpr int count = 256;

// One table row: the input range, the array functions for both precisions, and the standard
// functions that take a single value. The range is held as doubles for both precisions; inputs()
// narrows the drawn values for the float runs.
struct Function
{
    const char* name;
    double lo, hi;
    // Arguments are input, output and number of values.
    void (*doubles) (const double*, double*, int) noexcept;
    void (*floats) (const float*, float*, int) noexcept;
    double (*standard) (double);
    float (*standardFloat) (float);
};

using D = void (*) (const double*, double*, int) noexcept;
using F = void (*) (const float*, float*, int) noexcept;

// The casts pick one overload by its signature, and the lambdas capture nothing, so they convert
// to plain function pointers. The table must have static lifetime: registered benchmarks keep
// references to its rows and run after registerAll() has returned.
const Function functions[] = {
    { "sin", -7.0, 7.0, static_cast<D> (kyvmaths::sin), static_cast<F> (kyvmaths::sin), [] (double x) { return std::sin (x); }, [] (float x) { return std::sin (x); } },
    { "cos", -7.0, 7.0, static_cast<D> (kyvmaths::cos), static_cast<F> (kyvmaths::cos), [] (double x) { return std::cos (x); }, [] (float x) { return std::cos (x); } },
    { "tan", 0.0, 1.5, static_cast<D> (kyvmaths::tan), static_cast<F> (kyvmaths::tan), [] (double x) { return std::tan (x); }, [] (float x) { return std::tan (x); } },
    { "exp", -20.0, 5.0, static_cast<D> (kyvmaths::exp), static_cast<F> (kyvmaths::exp), [] (double x) { return std::exp (x); }, [] (float x) { return std::exp (x); } },
    { "exp2", -10.0, 10.0, static_cast<D> (kyvmaths::exp2), static_cast<F> (kyvmaths::exp2), [] (double x) { return std::exp2 (x); }, [] (float x) { return std::exp2 (x); } },
    { "expm1", -1.0, 0.0, static_cast<D> (kyvmaths::expm1), static_cast<F> (kyvmaths::expm1), [] (double x) { return std::expm1 (x); }, [] (float x) { return std::expm1 (x); } },
    { "log", 1.0e-3, 1.0e4, static_cast<D> (kyvmaths::log), static_cast<F> (kyvmaths::log), [] (double x) { return std::log (x); }, [] (float x) { return std::log (x); } },
    { "log2", 1.0e-3, 1.0e4, static_cast<D> (kyvmaths::log2), static_cast<F> (kyvmaths::log2), [] (double x) { return std::log2 (x); }, [] (float x) { return std::log2 (x); } },
    { "tanh", -4.0, 4.0, static_cast<D> (kyvmaths::tanh), static_cast<F> (kyvmaths::tanh), [] (double x) { return std::tanh (x); }, [] (float x) { return std::tanh (x); } },
    { "asin", -1.0, 1.0, static_cast<D> (kyvmaths::asin), static_cast<F> (kyvmaths::asin), [] (double x) { return std::asin (x); }, [] (float x) { return std::asin (x); } },
    { "atan", -10.0, 10.0, static_cast<D> (kyvmaths::atan), static_cast<F> (kyvmaths::atan), [] (double x) { return std::atan (x); }, [] (float x) { return std::atan (x); } },
};

// The generator is seeded afresh on each call, so equal ranges give equal values. The standard
// library, the backends and the library lanes are thereby timed on the same inputs. Floats come
// from the same double draws, rounded.
template <typename T>
std::vector<T> inputs (double lo, double hi)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> uniform (lo, hi);
    std::vector<T> v (count);
    for (auto& x : v)
        x = static_cast<T> (uniform (random));
    return v;
}

void perValue (benchmark::State& state)
{
    // The value is scaled to billions of values, so the inverted rate reads in nanoseconds. A
    // million iterations make 1e6 * 256 * 1e-9 = 0.256; if they took 0.128 s, the figure is 0.128
    // / 0.256 = 0.5 ns.
    state.counters["ns/value"] = benchmark::Counter (static_cast<double> (state.iterations()) * count * 1.0e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Allocation and random draws happen before the timed loop. The body gets input and output
// pointers and must handle exactly count values, since perValue divides by that number.
template <typename T, typename Run>
void run (benchmark::State& state, double lo, double hi, Run&& body)
{
    const auto in = inputs<T> (lo, hi);
    std::vector<T> out (count);
    for (auto _ : state)
    {
        body (in.data(), out.data());
        // Exposing the output pointer and then clobbering memory forces the results to be written
        // in each iteration; otherwise the compiler could drop work whose output is never read.
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    perValue (state);
}

// Nothing is timed here. The lambdas run later, from RunSpecifiedBenchmarks, so whatever they
// capture by reference has to outlive this function.
void registerAll()
{
    for (const auto& f : functions)
    {
        const std::string name = f.name;
        // The name is a temporary, which is enough because the benchmark library keeps its own
        // copy. Capturing f by reference is valid because it names an element of the static table,
        // not a loop copy.
        benchmark::RegisterBenchmark ((name + "/double/std").c_str(), [&f] (benchmark::State& s) {
            run<double> (s, f.lo, f.hi, [&f] (const double* in, double* out) { for (int i = 0; i < count; ++i) out[i] = f.standard (in[i]); });
        });
        benchmark::RegisterBenchmark ((name + "/float/std").c_str(), [&f] (benchmark::State& s) {
            run<float> (s, f.lo, f.hi, [&f] (const float* in, float* out) { for (int i = 0; i < count; ++i) out[i] = f.standardFloat (in[i]); });
        });
        for (auto b : kyvmaths::allBackends)
        {
            // Backends this processor lacks get no row, so the list of benchmarks differs between
            // machines.
            if (! kyvmaths::backendAvailable (b))
                continue;
            benchmark::RegisterBenchmark ((name + "/double/" + kyvmaths::backendName (b)).c_str(), [&f, b] (benchmark::State& s) {
                // The array functions take no backend argument, so the choice is state shared by
                // the calls that follow. It is made when the benchmark runs: made at registration,
                // the last backend chosen would serve every row. b is captured by value because
                // the loop variable is gone by then.
                kyvmaths::useBackend (b);
                run<double> (s, f.lo, f.hi, [&f] (const double* in, double* out) { f.doubles (in, out, count); });
            });
            benchmark::RegisterBenchmark ((name + "/float/" + kyvmaths::backendName (b)).c_str(), [&f, b] (benchmark::State& s) {
                kyvmaths::useBackend (b);
                run<float> (s, f.lo, f.hi, [&f] (const float* in, float* out) { f.floats (in, out, count); });
            });
        }
    }
    // pow with the engines' bases (2 and 10) and exponents in [-6, 6].
    for (auto b : kyvmaths::allBackends)
        if (kyvmaths::backendAvailable (b))
            benchmark::RegisterBenchmark ((std::string ("pow/double/") + kyvmaths::backendName (b)).c_str(), [b] (benchmark::State& s) {
                kyvmaths::useBackend (b);
                const auto y = inputs<double> (-6.0, 6.0);
                std::vector<double> x (count);
                // Bases alternate, 2 at even and 10 at odd indices, so out[0] is 2^y[0] and out[1]
                // is 10^y[1].
                for (int i = 0; i < count; ++i)
                    x[i] = i % 2 ? 10.0 : 2.0;
                // The body ignores the input that run() draws from [0, 1) and reads x and y
                // instead, since run() passes one input array and pow needs two.
                run<double> (s, 0.0, 1.0, [&] (const double*, double* out) { kyvmaths::pow (x.data(), y.data(), out, count); });
            });
    benchmark::RegisterBenchmark ("pow/double/std", [] (benchmark::State& s) {
        const auto y = inputs<double> (-6.0, 6.0);
        // The exponents equal those of the backend rows, having the same seed and range. The base
        // is picked inside the loop here, by the same even and odd rule, rather than read from an
        // array.
        run<double> (s, 0.0, 1.0, [&] (const double*, double* out) { for (int i = 0; i < count; ++i) out[i] = std::pow (i % 2 ? 10.0 : 2.0, y[i]); });
    });
    // The lanes that copy one C library release, where this processor and library allow them.
    benchmark::RegisterBenchmark ("sin/float/library-lanes", [] (benchmark::State& s) {
        // Availability is asked once, outside the timed loop, and passed on with each call. Unlike
        // the backend rows, this row is registered on every machine.
        const bool a = kyvsuite::sineLanesAvailable();
        // The range repeats that of the sin row in the table, so both are timed on identical
        // values; the exp and tanh lanes below follow their rows likewise. A range changed in the
        // table has to be changed here too.
        run<float> (s, -7.0, 7.0, [a] (const float* in, float* out) { kyvsuite::sineLanes (in, out, count, a); });
    });
    benchmark::RegisterBenchmark ("sin/double/library-lanes", [] (benchmark::State& s) {
        const bool a = kyvsuite::doubleSineLanesAvailable();
        run<double> (s, -7.0, 7.0, [a] (const double* in, double* out) { kyvsuite::doubleSineLanes (in, out, count, a); });
    });
    benchmark::RegisterBenchmark ("exp/double/library-lanes", [] (benchmark::State& s) {
        const bool a = kyvsuite::expLanesAvailable();
        run<double> (s, -20.0, 5.0, [a] (const double* in, double* out) { kyvsuite::expLanes (in, out, count, a); });
    });
    benchmark::RegisterBenchmark ("tanh/float/library-lanes", [] (benchmark::State& s) {
        const bool a = kyvsuite::tanhLanesAvailable();
        run<float> (s, -4.0, 4.0, [a] (const float* in, float* out) { kyvsuite::tanhLanes (in, out, count, a); });
    });
}

} // namespace

int main (int argc, char** argv)
{
    // Registration must come before the run, which covers only what is registered by then.
    // Initialize also precedes the run, as it reads the filter and other options from the command
    // line.
    registerAll();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
