// Compares the lane exp with the maths library's exp on billions of doubles; exits 1 on any
// difference. Not part of the test run: run it on a new machine or after a C library update,
// since the lanes reproduce this library's routine and are only used where it is the one the
// library picks. Every double of [-746, 710] cannot be tried, so four samples of 2^log2 values
// each, split over the threads:
//   stride  every (range / count)th bit pattern of [-746, 710], both signs (most of them tiny);
//   table   the same through the bit patterns of 2^-54 <= |x| < 512, the library's table path;
//   uniform values spread evenly over [-746, 710], and over [-50, 0] where the instruments decay;
//   runs    runs of 4096 consecutive bit patterns from random points of the table path.
//
// Run: build/tests/kyv_library_exp_check [threads] [log2 of values per sample]   (defaults 6, 33)
#include "BitPatterns.h"
#include "engines/shared/LibraryExpLanes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using kyvtest::bitsOf;
using kyvtest::doubleOf;

uint64_t splitMix (uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Bit patterns 0 .. positives - 1 are the doubles of [0, 710]; the next negatives those of
// (0, -746] by magnitude: one index space for the whole range.
const uint64_t positives = bitsOf (710.0) + 1, negatives = bitsOf (746.0) + 1;

double ofIndex (uint64_t i)
{
    return i < positives ? doubleOf (i) : -doubleOf (i - positives);
}

// The same for the table path: 2^-54 <= x < 512, then the negatives of the same magnitudes.
const uint64_t tableFirst = bitsOf (0x1p-54), tableSide = bitsOf (512.0) - tableFirst;

double ofTableIndex (uint64_t i)
{
    return i < tableSide ? doubleOf (tableFirst + i) : -doubleOf (tableFirst + i - tableSide);
}

std::atomic<uint64_t> mismatches { 0 }, inLanes { 0 }, onTablePath { 0 };

void check (const double* x, int n)
{
    double lanes[64];
    kyvsuite::expLanes (x, lanes, n, true);
    uint64_t lanesCount = 0, tableCount = 0;
    for (int k = 0; k < n; ++k)
    {
        // |x| < 512 is computed in the lanes; from 2^-54 up, on the library's own table path.
        const uint64_t exponent = (bitsOf (x[k]) >> 52) & 0x7ff;
        lanesCount += exponent < 0x408 ? 1 : 0;
        tableCount += exponent >= 0x3c9 && exponent < 0x408 ? 1 : 0;
        const double library = std::exp (x[k]);
        if (bitsOf (library) != bitsOf (lanes[k]) && mismatches++ < 10)
            std::printf ("exp (%a): lanes %a, library %a\n", x[k], lanes[k], library);
    }
    inLanes += lanesCount;
    onTablePath += tableCount;
}

template <typename Of>
void strideSample (uint64_t from, uint64_t to, uint64_t stride, Of of)
{
    double x[64];
    for (uint64_t i = from; i < to; i += 64)
    {
        const int n = (int) std::min<uint64_t> (64, to - i);
        for (int k = 0; k < n; ++k)
            x[k] = of ((i + (uint64_t) k) * stride);
        check (x, n);
    }
}

void uniformSample (uint64_t from, uint64_t to, uint64_t seed)
{
    double x[64];
    for (uint64_t i = from; i < to; i += 64)
    {
        const int n = (int) std::min<uint64_t> (64, to - i);
        for (int k = 0; k < n; ++k)
        {
            const double u = (double) (splitMix (seed) >> 11) * 0x1p-53;
            x[k] = (k & 1) != 0 ? -746.0 + 1456.0 * u : -50.0 * u;
        }
        check (x, n);
    }
}

void runSample (uint64_t from, uint64_t to, uint64_t seed)
{
    double x[64];
    uint64_t start = 0;
    for (uint64_t i = from; i < to; i += 64)
    {
        if ((i - from) % 4096 == 0)
            start = splitMix (seed) % (2 * tableSide - 4096);
        const int n = (int) std::min<uint64_t> (64, to - i);
        for (int k = 0; k < n; ++k)
            x[k] = ofTableIndex (start + (i - from) % 4096 + (uint64_t) k);
        check (x, n);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (! kyvsuite::expLanesAvailable())
    {
        std::printf ("no lanes on this processor or C library: the library's exp is used as it is\n");
        return 0;
    }
    const int threads = argc > 1 ? std::max (1, std::atoi (argv[1])) : 6;
    const int log2Count = argc > 2 ? std::clamp (std::atoi (argv[2]), 10, 40) : 33;
    const uint64_t perSample = 1ull << log2Count;
    // Odd strides, so that the low mantissa bits vary along the samples too.
    const uint64_t stride = ((positives + negatives) / perSample) | 1, tableStride = (2 * tableSide / perSample) | 1;

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([=] {
            const uint64_t from = perSample * (uint64_t) t / (uint64_t) threads, to = perSample * (uint64_t) (t + 1) / (uint64_t) threads;
            strideSample (from, to, stride, ofIndex);
            strideSample (from, to, tableStride, ofTableIndex);
            uniformSample (from, to, 0x5eed0000ull + (uint64_t) t);
            runSample (from & ~4095ull, to & ~4095ull, 0xf00d0000ull + (uint64_t) t);
        });
    for (auto& thread : pool)
        thread.join();
    std::printf ("%llu of %llu doubles differ (4 x 2^%d: strides %llu through [-746, 710] and %llu through the table path, uniform, runs of 4096); "
                 "%llu of them computed in the lanes, %llu of those on the library's table path\n",
                 (unsigned long long) mismatches.load(), (unsigned long long) (4 * perSample), log2Count, (unsigned long long) stride, (unsigned long long) tableStride,
                 (unsigned long long) inLanes.load(), (unsigned long long) onTablePath.load());
    return mismatches == 0 ? 0 : 1;
}
