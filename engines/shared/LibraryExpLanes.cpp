// Compiled with -ffp-contract=off (see LibraryExpKernel.h).
#include "LibraryExpLanes.h"

#include "LibraryExpKernel.h"
#include "ProcessorFeatures.h"

#if KYV_EXP_LANES
#include <gnu/libc-version.h>

#include <cstring>
#endif

namespace kyvsuite
{

namespace
{
#if KYV_EXP_LANES
    // Kept out of interprocedural analysis, like the lane sine's entry point: GCC 12 dropped a call
    // to such a wide function (its stores unseen) when it was left to it.
    [[gnu::target ("avx2,fma"), gnu::noipa]] void expLanesAvx2 (const double* x, double* out, int count) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            _mm256_storeu_pd (out + i, exp4Exact (_mm256_loadu_pd (x + i)));
        if (i < count)
        {
            alignas (32) double in[4] {}, result[4];
            for (int k = 0; i + k < count; ++k)
                in[k] = x[i + k];
            _mm256_store_pd (result, exp4Exact (_mm256_load_pd (in)));
            for (int k = 0; i + k < count; ++k)
                out[i + k] = result[k];
        }
    }
#endif
} // namespace

bool expLanesAvailable() noexcept
{
#if KYV_EXP_LANES
    // The lanes copy one release's routine; another release may have changed it.
    return processorHasAvx2AndFma() && std::strcmp (gnu_get_libc_version(), "2.36") == 0;
#else
    return false;
#endif
}

void expLanes (const double* x, double* out, int count, [[maybe_unused]] bool available) noexcept
{
#if KYV_EXP_LANES
    if (available)
        return expLanesAvx2 (x, out, count);
#endif
    for (int i = 0; i < count; ++i)
        out[i] = std::exp (x[i]);
}

} // namespace kyvsuite
