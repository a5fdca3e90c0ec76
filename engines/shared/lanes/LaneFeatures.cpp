/*
 * Asks the processor through CPUID which lane widths it has, and on x86-64 also checks that the
 * operating system preserves the wide registers. Each check guards the next, so their order
 * matters.
 */
#include "LaneFeatures.h"

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <intrin.h>
#elif defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kyvmaths::lanes
{

#if defined(__x86_64__) || defined(_M_X64)
namespace
{
    struct CpuidResult
    {
        unsigned a, b, c, d;
    };

    CpuidResult cpuid (unsigned leaf, unsigned subleaf) noexcept
    {
        CpuidResult r {};
#if defined(_MSC_VER)
        int regs[4];
        __cpuidex (regs, static_cast<int> (leaf), static_cast<int> (subleaf));
        r = { static_cast<unsigned> (regs[0]), static_cast<unsigned> (regs[1]), static_cast<unsigned> (regs[2]), static_cast<unsigned> (regs[3]) };
#else
        __cpuid_count (leaf, subleaf, r.a, r.b, r.c, r.d);
#endif
        return r;
    }

    // The register state the operating system saves on a switch (XCR0).
    unsigned long long savedRegisterState() noexcept
    {
#if defined(_MSC_VER)
        return _xgetbv (0);
#else
        unsigned lo, hi;
        __asm__ volatile ("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        return (static_cast<unsigned long long> (hi) << 32) | lo;
#endif
    }
} // namespace

LaneFeatures detectLaneFeatures() noexcept
{
    LaneFeatures f;
    f.sse2 = true; // part of x86-64
    // Leaf 7 holds the AVX2 and AVX-512F bits; below it SSE2 alone is reported.
    if (cpuid (0, 0).a < 7)
        return f;
    const auto leaf1 = cpuid (1, 0);
    // Says that the system has enabled XGETBV; executing it without this bit faults, hence the
    // early return before the state is read.
    const bool osSaves = (leaf1.c >> 27) & 1u;
    const bool avx = (leaf1.c >> 28) & 1u;
    if (! osSaves || ! avx)
        return f;
    const auto state = savedRegisterState();
    const bool ymm = (state & 0x6) == 0x6;
    // Adds the mask registers and upper ZMM state to the 0x6 for XMM and YMM: a state of 0x07
    // allows AVX2 but not AVX-512.
    const bool zmm = (state & 0xe6) == 0xe6;
    const auto leaf7 = cpuid (7, 0);
    f.avx2 = ymm && ((leaf7.b >> 5) & 1u);
    f.avx512 = zmm && ((leaf7.b >> 16) & 1u);
    return f;
}
#elif defined(__aarch64__) || defined(_M_ARM64)
LaneFeatures detectLaneFeatures() noexcept
{
    LaneFeatures f;
    f.neon = true; // part of ARM64
    return f;
}
#else
LaneFeatures detectLaneFeatures() noexcept { return {}; }
#endif

} // namespace kyvmaths::lanes
