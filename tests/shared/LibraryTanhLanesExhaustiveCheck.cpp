// Compares the lane tanh with the maths library's tanhf on every one of the 2^32 float bit
// patterns, once as the processor starts and once with denormals flushed to zero (as audio threads
// often run); exits 1 on any difference. Not part of the test run (about a quarter of a minute on
// six cores): run it on a new machine or after a C library update, since the lanes reproduce this
// library's routine and are only used where it is the one the library has.
//
// Run: build/tests/kyv_library_tanh_check [threads]
#include "engines/shared/LibraryTanhLanes.h"
#include "shared/EveryFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (! kyvsuite::tanhLanesAvailable())
    {
        std::printf ("no lanes with this processor and C library: the library's tanh is used as it is\n");
        return 0;
    }
    const int threads = argc > 1 ? std::max (1, std::atoi (argv[1])) : 6;
    uint64_t total = 0;
    for (const unsigned int mode : { 0u, kyvtest::flushDenormals })
    {
        const uint64_t mismatches = kyvtest::mismatchesOnEveryFloat (
            mode == 0 ? "tanh" : "tanh, denormals flushed", threads,
            [] (const float* x, float* out, int n) { kyvsuite::tanhLanes (x, out, n, true); },
            [] (float x) { return std::tanh (x); }, mode);
        std::printf ("%s: %llu of 4294967296 floats differ\n", mode == 0 ? "default" : "denormals flushed to zero",
                     (unsigned long long) mismatches);
        total += mismatches;
    }
    return total == 0 ? 0 : 1;
}
