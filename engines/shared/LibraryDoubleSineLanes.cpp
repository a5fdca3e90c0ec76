// Compiled with -ffp-contract=off (see LibraryDoubleSineKernel.h).
#include "LibraryDoubleSineLanes.h"

#include "LibraryDoubleSineKernel.h"
#include "ProcessorFeatures.h"

#if KYV_DOUBLE_SINE_LANES
#include <cstring>
#include <gnu/libc-version.h>
#endif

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

    // The loop over groups of four, a part group padded with zeros (which both kernels take).
    template <bool angles>
    [[gnu::target ("avx2,fma")]] inline void groupsOfFour (const double* x, double* out, int count) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            _mm256_storeu_pd (out + i, kernel<angles> (_mm256_loadu_pd (x + i)));
        if (i < count)
        {
            alignas (32) double in[4] {}, result[4];
            for (int k = 0; i + k < count; ++k)
                in[k] = x[i + k];
            _mm256_store_pd (result, kernel<angles> (_mm256_load_pd (in)));
            for (int k = 0; i + k < count; ++k)
                out[i + k] = result[k];
        }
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
    return processorHasAvx2AndFma() && std::strcmp (gnu_get_libc_version(), "2.36") == 0;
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
