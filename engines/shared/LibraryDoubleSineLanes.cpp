// Compiled with -ffp-contract=off (see LibraryDoubleSineKernel.h).
#include "LibraryDoubleSineLanes.h"

#include "LibraryDoubleSineKernel.h"
#include "ProcessorFeatures.h"

namespace kyvsuite
{

namespace
{
#if KYV_DOUBLE_SINE_LANES
    // The general kernel, or the one for angles in [0, 2 pi].
    template <bool angles>
    [[gnu::target ("avx2,fma")]] inline __m256d kernel (__m256d x) noexcept
    {
        return angles ? doubleSineOfTurns4 (x) : doubleSine4Exact (x);
    }

    template <bool angles>
    [[gnu::target ("avx2,fma"), gnu::always_inline]] inline void groupsOfFour (const double* x, double* out, int count) noexcept
    {
        overLaneGroups<4> (x, out, count, [] (const double* in, double* result) __attribute__ ((target ("avx2,fma"))) {
            _mm256_storeu_pd (result, kernel<angles> (_mm256_loadu_pd (in)));
        });
    }

    // Kept out of interprocedural analysis, like the single-precision lanes' entry point.
    [[gnu::target ("avx2,fma"), gnu::noipa]] void doubleSineLanesAvx2 (const double* x, double* out, int count) noexcept
    {
        groupsOfFour<false> (x, out, count);
    }

    [[gnu::target ("avx2,fma"), gnu::noipa]] void doubleSineOfTurnsLanesAvx2 (const double* x, double* out, int count) noexcept
    {
        groupsOfFour<true> (x, out, count);
    }

    // The library switches to round-to-nearest for its sine when another mode is set; the lanes
    // compute in whatever mode is set, so they stand aside then.
    bool roundsToNearest() noexcept { return (_mm_getcsr() & 0x6000u) == 0; }
#endif
} // namespace

bool doubleSineLanesAvailable() noexcept
{
#if KYV_DOUBLE_SINE_LANES
    return processorHasAvx2AndFma() && isLanesLibraryRelease();
#else
    return false;
#endif
}

namespace
{
    // The lanes (general, or for angles in [0, 2 pi]) where they reproduce the library, else the
    // library one value at a time.
    template <bool angles>
    void lanesOrLibrary (const double* x, double* out, int count, [[maybe_unused]] bool available) noexcept
    {
#if KYV_DOUBLE_SINE_LANES
        if (available && roundsToNearest())
            return angles ? doubleSineOfTurnsLanesAvx2 (x, out, count) : doubleSineLanesAvx2 (x, out, count);
#endif
        for (int i = 0; i < count; ++i)
            out[i] = std::sin (x[i]);
    }
} // namespace

void doubleSineLanes (const double* x, double* out, int count, bool available) noexcept
{
    lanesOrLibrary<false> (x, out, count, available);
}

void doubleSineOfTurnsLanes (const double* x, double* out, int count, bool available) noexcept
{
    lanesOrLibrary<true> (x, out, count, available);
}

} // namespace kyvsuite
