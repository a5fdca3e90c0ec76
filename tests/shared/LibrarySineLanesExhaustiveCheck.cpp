// Compares the lane sine with the maths library's sinf on every one of the 2^32 float bit
// patterns; exits 1 on any difference. Not part of the test run (about half a minute on four
// cores): run it on a new machine or after a C library update, since the lanes reproduce this
// library's routine and are only used where it is the one the library picks.
//
// Run: build/tests/kyv_library_sine_check [threads]
#include "engines/shared/LibrarySineLanes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main (int argc, char** argv)
{
    if (! kyvsuite::sineLanesAvailable())
    {
        std::printf ("no lanes on this processor: the library's sine is used as it is\n");
        return 0;
    }
    const int threads = argc > 1 ? std::max (1, std::atoi (argv[1])) : 4;
    std::atomic<uint64_t> mismatches { 0 };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([&, t] {
            const uint64_t total = 1ull << 32, from = total * (uint64_t) t / (uint64_t) threads, to = total * (uint64_t) (t + 1) / (uint64_t) threads;
            float x[16], lanes[16];
            for (uint64_t b = from; b < to; b += 16)
            {
                const int n = (int) std::min<uint64_t> (16, to - b);
                for (int k = 0; k < n; ++k)
                {
                    const auto bits = (uint32_t) (b + (uint64_t) k);
                    std::memcpy (&x[k], &bits, sizeof bits);
                }
                kyvsuite::sineLanes (x, lanes, n, true);
                for (int k = 0; k < n; ++k)
                {
                    const float library = std::sin (x[k]);
                    if (std::memcmp (&library, &lanes[k], sizeof library) != 0 && mismatches++ < 10)
                        std::printf ("sin (%a): lanes %a, library %a\n", (double) x[k], (double) lanes[k], (double) library);
                }
            }
        });
    for (auto& thread : pool)
        thread.join();
    std::printf ("%llu of 4294967296 floats differ\n", (unsigned long long) mismatches.load());
    return mismatches == 0 ? 0 : 1;
}
