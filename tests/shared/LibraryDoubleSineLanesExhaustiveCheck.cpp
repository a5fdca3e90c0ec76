// Compares the double-precision lane sine with the maths library's sin on billions of doubles and
// exits 1 on any difference. Not part of the test run (minutes on several cores): run it on a new
// machine or after a C library update, since the lanes reproduce this library's routine and are
// only used where it is the one the library picks. The general lanes (doubleSineLanes) and the
// lanes for angles in [0, 2 pi] (doubleSineOfTurnsLanes) each on three sets, split over the threads:
//   every stride-th bit pattern (general: below 2e8 in magnitude, both signs; turns: from +0 to
//   the double nearest 2 pi, both ends included), which covers every way the library computes, in
//   proportion to how many doubles take it;
//   uniformly random doubles in [0, 2 pi), the angles the instruments' oscillators produce;
//   every double within a window of ulps around each place where the way changes: 0 (with the
//   subnormals above it), 2^-26, the series' 0.126 and the table's cell edges (i + 1/2) / 128 on
//   both sides of every multiple of pi/2 up to 2 pi, 0.855, 2.426, pi/2's leading part, each odd
//   multiple of pi/4 (the quadrant changes), and the top end 2 pi (general: also negated); and
//   the window above +0 once more with denormals taken as zero and results flushed to zero.
//
// Run: build/tests/kyv_library_double_sine_check [threads] [billions per set] [window ulps]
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
#include <xmmintrin.h>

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

void compare (const double* x, int n, bool turns)
{
    double lanes[16];
    if (turns)
        kyvsuite::doubleSineOfTurnsLanes (x, lanes, n, true);
    else
        kyvsuite::doubleSineLanes (x, lanes, n, true);
    for (int k = 0; k < n; ++k)
    {
        const double library = std::sin (x[k]);
        if (std::memcmp (&library, &lanes[k], sizeof library) != 0 && mismatches++ < 10)
            std::printf ("sin (%a): %s lanes %a, library %a\n", x[k], turns ? "turns" : "general", lanes[k], library);
    }
}

// The places where the library's way changes for angles in [0, 2 pi] (see the top of the file).
std::vector<double> edges()
{
    constexpr double pi = 3.14159265358979323846, twoPi = 6.283185307179586;
    std::vector<double> e { 0.0, 0x1p-26, 0x1.b6p-1, 0x1.368fdp+1, 0x1.921fb54442d18p0, twoPi };
    for (int k = 1; k < 8; k += 2)
        e.push_back (k * (pi / 4));
    for (int k = 0; k <= 4; ++k)
    {
        const double centre = k * (pi / 2);
        for (double side : { -1.0, 1.0 })
        {
            e.push_back (centre + side * 0x1.020c49ba5e354p-3);
            for (int i = 0; i < 110; ++i)
                e.push_back (centre + side * (i + 0.5) / 128);
        }
    }
    std::erase_if (e, [] (double v) { return v < 0 || v > twoPi; });
    return e;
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

    const int64_t window = argc > 3 ? std::max (1, std::atoi (argv[3])) : (1 << 18);
    const auto twoPiBits = std::bit_cast<uint64_t> (6.283185307179586);
    const uint64_t turnsStride = std::max<uint64_t> (1, twoPiBits / perSet) | 1;
    const auto edgeList = edges();

    std::vector<std::thread> pool;
    std::atomic<uint64_t> compared { 0 };
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([&, t] {
            double x[16];
            uint64_t done = 0;
            const auto share = [&] (uint64_t count, uint64_t& from, uint64_t& to) {
                from = count * (uint64_t) t / (uint64_t) threads;
                to = count * (uint64_t) (t + 1) / (uint64_t) threads;
            };
            uint64_t from = 0, to = 0;
            // General: strided bit patterns, positive and negative alternately.
            share (top / stride, from, to);
            for (uint64_t i = from; i < to; i += 16)
            {
                const int n = (int) std::min<uint64_t> (16, to - i);
                for (int k = 0; k < n; ++k)
                    x[k] = std::bit_cast<double> ((i + (uint64_t) k) * stride | ((i + (uint64_t) k) & 1) << 63);
                compare (x, n, false);
                done += (uint64_t) n;
            }
            // Turns: strided bit patterns from +0 to 2 pi, both ends included.
            share (twoPiBits / turnsStride + 1, from, to);
            for (uint64_t i = from; i < to; i += 16)
            {
                const int n = (int) std::min<uint64_t> (16, to - i);
                for (int k = 0; k < n; ++k)
                    x[k] = std::bit_cast<double> (i + (uint64_t) k == twoPiBits / turnsStride ? twoPiBits : (i + (uint64_t) k) * turnsStride);
                compare (x, n, true);
                done += (uint64_t) n;
            }
            // Both: random angles in [0, 2 pi), 53 random bits scaled, like 2 pi times a random phase.
            uint64_t state = 0x5eed0000ull + (uint64_t) t;
            for (uint64_t i = 0; i < perSet / (uint64_t) threads; i += 16)
            {
                for (int k = 0; k < 16; ++k)
                    x[k] = 6.283185307179586 * ((double) (splitMix (state) >> 11) * 0x1p-53);
                compare (x, 16, false);
                compare (x, 16, true);
                done += 32;
            }
            // Both: every double in a window around each edge (turns only within [0, 2 pi]; the
            // general lanes also on the negated window).
            share ((uint64_t) edgeList.size() * (uint64_t) (2 * window + 1), from, to);
            for (uint64_t i = from; i < to; i += 16)
            {
                const int n = (int) std::min<uint64_t> (16, to - i);
                int inRange = 0;
                double negated[16], turns[16];
                for (int k = 0; k < n; ++k)
                {
                    const uint64_t j = i + (uint64_t) k;
                    const auto centre = (int64_t) std::bit_cast<uint64_t> (edgeList[j / (uint64_t) (2 * window + 1)]);
                    const int64_t bits = std::max<int64_t> (0, centre + (int64_t) (j % (uint64_t) (2 * window + 1)) - window);
                    x[k] = std::bit_cast<double> ((uint64_t) bits);
                    negated[k] = -x[k];
                    if ((uint64_t) bits <= twoPiBits)
                        turns[inRange++] = x[k];
                }
                compare (x, n, false);
                compare (negated, n, false);
                compare (turns, inRange, true);
                done += (uint64_t) (2 * n + inRange);
            }
            // Both: the doubles from +0 up (the subnormals first) once more with denormals taken as
            // zero and results flushed to zero, as plug-in hosts run (the library keeps them).
            const unsigned int csr = _mm_getcsr();
            _mm_setcsr (csr | 0x8040u);
            share ((uint64_t) window, from, to);
            for (uint64_t i = from; i < to; i += 16)
            {
                const int n = (int) std::min<uint64_t> (16, to - i);
                for (int k = 0; k < n; ++k)
                    x[k] = std::bit_cast<double> (i + (uint64_t) k);
                compare (x, n, false);
                compare (x, n, true);
                done += (uint64_t) (2 * n);
            }
            _mm_setcsr (csr);
            compared += done;
        });
    for (auto& thread : pool)
        thread.join();
    std::printf ("%llu of %llu comparisons differ (general: stride %llu below 2e8 in magnitude; turns: stride %llu "
                 "in [0, 2 pi]; both: %.3g random in [0, 2 pi), every double within %lld ulps of %zu edges)\n",
                 (unsigned long long) mismatches.load(), (unsigned long long) compared.load(), (unsigned long long) stride,
                 (unsigned long long) turnsStride, (double) perSet, (long long) window, edgeList.size());
    return mismatches == 0 ? 0 : 1;
}
