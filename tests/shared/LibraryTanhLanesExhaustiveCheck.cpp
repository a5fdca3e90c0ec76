// Compares the lane tanh with the maths library's tanhf on every one of the 2^32 float bit
// patterns, once as the processor starts and once with denormals flushed to zero (as audio threads
// often run); exits 1 on any difference. Not part of the test run (about half a minute on six
// cores): run it on a new machine or after a C library update, since the lanes reproduce this
// library's routine and are only used where it is the one the library has.
//
// Run: build/tests/kyv_library_tanh_check [threads]
#include "engines/shared/LibraryTanhLanes.h"

#include <xmmintrin.h>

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
    if (! kyvsuite::tanhLanesAvailable())
    {
        std::printf ("no lanes with this processor and C library: the library's tanh is used as it is\n");
        return 0;
    }
    const int threads = argc > 1 ? std::max (1, std::atoi (argv[1])) : 6;
    uint64_t total = 0;
    for (const bool flushed : { false, true })
    {
        std::atomic<uint64_t> mismatches { 0 };
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back ([&, t] {
                // Flush to zero and denormals are zero: bits 15 and 6 of this thread's control word.
                const unsigned int control = _mm_getcsr(), mode = flushed ? control | 0x8040 : control;
                _mm_setcsr (mode);
                const uint64_t count = 1ull << 32, from = count * (uint64_t) t / (uint64_t) threads, to = count * (uint64_t) (t + 1) / (uint64_t) threads;
                float x[16], lanes[16];
                for (uint64_t b = from; b < to; b += 16)
                {
                    const int n = (int) std::min<uint64_t> (16, to - b);
                    for (int k = 0; k < n; ++k)
                    {
                        const auto bits = (uint32_t) (b + (uint64_t) k);
                        std::memcpy (&x[k], &bits, sizeof bits);
                    }
                    kyvsuite::tanhLanes (x, lanes, n, true);
                    for (int k = 0; k < n; ++k)
                    {
                        const float library = std::tanh (x[k]);
                        if (std::memcmp (&library, &lanes[k], sizeof library) != 0 && mismatches++ < 10)
                        {
                            _mm_setcsr (control); // the conversions for printing would flush too
                            std::printf ("tanh (%a)%s: lanes %a, library %a\n", (double) x[k], flushed ? " flushed" : "", (double) lanes[k], (double) library);
                            _mm_setcsr (mode);
                        }
                    }
                }
            });
        for (auto& thread : pool)
            thread.join();
        std::printf ("%s: %llu of 4294967296 floats differ\n", flushed ? "denormals flushed to zero" : "default",
                     (unsigned long long) mismatches.load());
        total += mismatches.load();
    }
    return total == 0 ? 0 : 1;
}
