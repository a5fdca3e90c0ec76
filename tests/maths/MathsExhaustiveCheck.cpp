// Every float of every function's engine ranges through our float maths against the double
// library rounded to float, and (with --doubles N) N spread doubles per range against long
// double. Run by hand (minutes, not seconds): kyv_maths_exhaustive_check [--doubles N]. Prints,
// per function, how many results were correctly rounded, one step off, and more (which fails).

#include "MathsCases.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace kyvmaths::testing;

namespace
{

// Turns each float range into a run of consecutive integers with orderedBits, so that counting
// upwards visits each float once. Worker threads in overFloats claim blocks of that run, turn them
// back into floats, let the caller's compute fill our results and the reference, and sort the
// differences into a shared Tally. main uses a new Tally for each sweep, and report reads it after
// the workers have joined. The reports combine into the exit status.
struct Tally
{
    std::atomic<long long> exact { 0 }, oneStep { 0 }, more { 0 };
    // Bits of one input that was more than a step off. Later ones overwrite it, so it is an
    // example and not necessarily the largest error.
    std::atomic<std::uint32_t> worstInput { 0 };
};

// Inverse of orderedBits for floats: 1 gives bits 0x00000001 and -1 gives 0x80000001, the smallest
// denormals of each sign. 0 gives +0, so -0 is not produced.
float floatFromOrdered (std::int64_t i)
{
    const auto raw = i < 0 ? static_cast<std::uint32_t> (0x80000000u | static_cast<std::uint32_t> (-i)) : static_cast<std::uint32_t> (i);
    float f;
    std::memcpy (&f, &raw, 4);
    return f;
}

template <typename Compute>
void overFloats (std::int64_t first, std::int64_t last, Tally& tally, Compute&& compute)
{
    // hardware_concurrency may return 0 when the count is unknown; the outer max still leaves one
    // worker.
    const int threads = std::max (1u, std::min (4u, std::thread::hardware_concurrency()));
    std::atomic<std::int64_t> nextBlock { first };
    constexpr std::int64_t block = 1 << 16;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([&] {
            std::vector<float> in (block), ours (block), reference (block);
            for (;;)
            {
                // The atomic add hands each block to one thread only.
                const auto start = nextBlock.fetch_add (block);
                if (start > last)
                    break;
                // last is included, hence the + 1: for 0 to 100000 the second block starts at
                // 65536 and holds 34465 floats.
                const int n = static_cast<int> (std::min (block, last - start + 1));
                for (int i = 0; i < n; ++i)
                    in[i] = floatFromOrdered (start + i);
                // Called from several threads at once, so compute must not write to anything
                // shared.
                compute (in.data(), ours.data(), reference.data(), n);
                long long e = 0, o = 0, m = 0;
                for (int i = 0; i < n; ++i)
                {
                    const auto s = stepsApart (ours[i], reference[i]);
                    if (s == 0)
                        ++e;
                    else if (s == 1)
                        ++o;
                    else
                    {
                        ++m;
                        std::uint32_t raw;
                        std::memcpy (&raw, &in[i], 4);
                        tally.worstInput = raw;
                    }
                }
                // Added once per block, so the threads do not contend for the atomics on every
                // float.
                tally.exact += e, tally.oneStep += o, tally.more += m;
            }
        });
    // The workers hold references to locals of this call, so it must not return before they end.
    for (auto& t : pool)
        t.join();
}

bool report (const char* what, const Tally& t)
{
    std::uint32_t raw = t.worstInput;
    float at;
    std::memcpy (&at, &raw, 4);
    std::printf ("%-22s %12lld exact %10lld one step %6lld more", what, t.exact.load(), t.oneStep.load(), t.more.load());
    if (t.more)
        std::printf ("  e.g. at %a", static_cast<double> (at));
    std::printf ("\n");
    return t.more == 0;
}

} // namespace

int main (int argc, char** argv)
{
    const int doubles = argc > 2 && std::string (argv[1]) == "--doubles" ? std::atoi (argv[2]) : 0;
    bool ok = true;
    for (const auto& c : unaryCases())
    {
        // The widest of the function's ranges covers the others.
        double lo = 0.0, hi = 0.0;
        // Starting from zero keeps zero inside the sweep whatever the ranges are.
        for (const auto& r : c.ranges)
            lo = std::min (lo, r.lo), hi = std::max (hi, r.hi);
        Tally tally;
        // An end of 1.0e300 becomes infinity as a float, so log is swept over 0 to 0x7f800000,
        // infinity included.
        overFloats (orderedBits (static_cast<float> (lo)), orderedBits (static_cast<float> (hi)), tally, [&c] (const float* in, float* ours, float* reference, int n) {
            c.floats (in, ours, n);
            for (int i = 0; i < n; ++i)
                reference[i] = static_cast<float> (c.doubleReference (in[i]));
        });
        // report stands before ok so that it still runs and prints after an earlier failure.
        ok = report ((std::string (c.name) + " (every float)").c_str(), tally) && ok;
    }
    for (float base : { 2.0f, 10.0f })
    {
        Tally tally;
        overFloats (orderedBits (-30.0f), orderedBits (30.0f), tally, [base] (const float* in, float* ours, float* reference, int n) {
            std::vector<float> x (n, base);
            kyvmaths::pow (x.data(), in, ours, n);
            for (int i = 0; i < n; ++i)
                reference[i] = static_cast<float> (std::pow (static_cast<double> (base), static_cast<double> (in[i])));
        });
        ok = report (base == 2.0f ? "pow (2, every float)" : "pow (10, every float)", tally) && ok;
    }
#if defined(__x86_64__)
    for (const auto& c : unaryCases())
    {
        if (doubles == 0)
            break;
        long long exact = 0, one = 0, more = 0;
        for (const auto& r : c.ranges)
        {
            const auto in = spread (r, doubles);
            std::vector<double> out (in.size());
            c.doubles (in.data(), out.data(), static_cast<int> (in.size()));
            for (size_t i = 0; i < in.size(); ++i)
            {
                // The long double result is rounded to double first, so the steps counted are
                // steps between doubles.
                const auto s = stepsApart (out[i], static_cast<double> (c.reference (in[i])));
                (s == 0 ? exact : s == 1 ? one : more) += 1;
            }
        }
        std::printf ("%-22s %12lld exact %10lld one step %6lld more\n", (std::string (c.name) + " (doubles)").c_str(), exact, one, more);
        ok = ok && more == 0;
    }
#endif
    std::printf (ok ? "every result within one step\n" : "SOME RESULTS MORE THAN ONE STEP OFF\n");
    return ok ? 0 : 1;
}
