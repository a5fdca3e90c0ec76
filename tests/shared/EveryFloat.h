#pragma once

// What the tests of the lane maths functions share: a run of a lane function over every one of
// the 2^32 floats against the library's own.
#include "BitPatterns.h"

#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace kyvtest
{


// Flush to zero and denormals are zero: bits 15 and 6 of the SSE control word, as audio threads
// often run.
constexpr unsigned int flushDenormals = 0x8040;

// How many of the 2^32 floats lanes (x, out, n) gives other bits for than library (x), over
// `threads` threads, each with the control-word bits `mode` set while it computes; the first ten
// differences are printed, labelled with `name`.
template <typename Lanes, typename Library>
uint64_t mismatchesOnEveryFloat (const char* name, int threads, Lanes lanes, Library library, unsigned int mode = 0)
{
    std::atomic<uint64_t> mismatches { 0 };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([&, t] {
            const unsigned int control = _mm_getcsr();
            _mm_setcsr (control | mode);
            const uint64_t total = 1ull << 32, from = total * (uint64_t) t / (uint64_t) threads, to = total * (uint64_t) (t + 1) / (uint64_t) threads;
            float x[16], out[16];
            for (uint64_t b = from; b < to; b += 16)
            {
                const int n = (int) std::min<uint64_t> (16, to - b);
                for (int k = 0; k < n; ++k)
                    x[k] = floatOf ((uint32_t) (b + (uint64_t) k));
                lanes (x, out, n);
                for (int k = 0; k < n; ++k)
                {
                    const float expected = library (x[k]);
                    if (bitsOf (expected) != bitsOf (out[k]) && mismatches++ < 10)
                    {
                        _mm_setcsr (control); // the conversions for printing would flush too
                        std::printf ("%s (%a): lanes %a, library %a\n", name, (double) x[k], (double) out[k], (double) expected);
                        _mm_setcsr (control | mode);
                    }
                }
            }
            _mm_setcsr (control);
        });
    for (auto& thread : pool)
        thread.join();
    return mismatches.load();
}

} // namespace kyvtest
