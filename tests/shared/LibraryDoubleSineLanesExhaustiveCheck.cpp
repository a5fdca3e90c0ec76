// Compares the double-precision lane sine with the maths library's sin on billions of doubles and
// exits 1 on any difference. Not part of the test run (minutes on several cores): run it on a new
// machine or after a C library update, since the lanes reproduce this library's routine and are
// only used where it is the one the library picks. Two sets, split over the threads:
//   every stride-th bit pattern below 2e8 in magnitude (both signs), which covers every way the
//   library computes, in proportion to how many doubles take it;
//   uniformly random doubles in [0, 2 pi), the angles the instruments' oscillators produce.
//
// Run: build/tests/kyv_library_double_sine_check [threads] [billions per set]
#include "engines/shared/LibraryDoubleSineLanes.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
uint64_t splitMix (uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::atomic<uint64_t> mismatches { 0 };

void compare (const double* x, int n)
{
    double lanes[16];
    kyvsuite::doubleSineLanes (x, lanes, n, true);
    for (int k = 0; k < n; ++k)
    {
        const double library = std::sin (x[k]);
        if (std::memcmp (&library, &lanes[k], sizeof library) != 0 && mismatches++ < 10)
            std::printf ("sin (%a): lanes %a, library %a\n", x[k], lanes[k], library);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (! kyvsuite::doubleSineLanesAvailable())
    {
        std::printf ("no lanes on this processor or C library: the library's sine is used as it is\n");
        return 0;
    }
    const int threads = argc > 1 ? std::max (1, std::atoi (argv[1])) : 4;
    const double billions = argc > 2 ? std::atof (argv[2]) : 2.0;
    const auto perSet = (uint64_t) (billions * 1e9);
    const auto top = std::bit_cast<uint64_t> (2.0e8);
    const uint64_t stride = std::max<uint64_t> (1, top / perSet) | 1; // odd: every low bit pattern occurs

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([=] {
            double x[16];
            // Strided bit patterns, positive and negative alternately.
            const uint64_t count = top / stride, from = count * (uint64_t) t / (uint64_t) threads, to = count * (uint64_t) (t + 1) / (uint64_t) threads;
            for (uint64_t i = from; i < to; i += 16)
            {
                const int n = (int) std::min<uint64_t> (16, to - i);
                for (int k = 0; k < n; ++k)
                    x[k] = std::bit_cast<double> ((i + (uint64_t) k) * stride | ((i + (uint64_t) k) & 1) << 63);
                compare (x, n);
            }
            // Random angles in [0, 2 pi): 53 random bits scaled, like 2 pi times a random phase.
            uint64_t state = 0x5eed0000ull + (uint64_t) t;
            const uint64_t share = perSet / (uint64_t) threads;
            for (uint64_t i = 0; i < share; i += 16)
            {
                for (int k = 0; k < 16; ++k)
                    x[k] = 6.283185307179586 * ((double) (splitMix (state) >> 11) * 0x1p-53);
                compare (x, 16);
            }
        });
    for (auto& thread : pool)
        thread.join();
    const uint64_t stridedCount = top / stride, randomCount = perSet / (uint64_t) threads / 16 * 16 * (uint64_t) threads;
    std::printf ("%llu of %llu doubles differ (%llu bit patterns with stride %llu below 2e8, %llu random in [0, 2 pi))\n",
                 (unsigned long long) mismatches.load(), (unsigned long long) (stridedCount + randomCount),
                 (unsigned long long) stridedCount, (unsigned long long) stride, (unsigned long long) randomCount);
    return mismatches == 0 ? 0 : 1;
}
