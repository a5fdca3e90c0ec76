// Compares the lane sine with the maths library's sinf on every one of the 2^32 float bit
// patterns; exits 1 on any difference. Not part of the test run (about half a minute on four
// cores): run it on a new machine or after a C library update, since the lanes reproduce this
// library's routine and are only used where it is the one the library picks.
//
// Run: build/tests/kyv_library_sine_check [threads]
#include "engines/shared/LibrarySineLanes.h"
#include "shared/EveryFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (! kyvsuite::sineLanesAvailable())
    {
        std::printf ("no lanes on this processor: the library's sine is used as it is\n");
        return 0;
    }
    const int threads = argc > 1 ? std::max (1, std::atoi (argv[1])) : 4;
    const uint64_t mismatches = kyvtest::mismatchesOnEveryFloat (
        "sin", threads, [] (const float* x, float* out, int n) { kyvsuite::sineLanes (x, out, n, true); },
        [] (float x) { return std::sin (x); });
    std::printf ("%llu of 4294967296 floats differ\n", (unsigned long long) mismatches);
    return mismatches == 0 ? 0 : 1;
}
