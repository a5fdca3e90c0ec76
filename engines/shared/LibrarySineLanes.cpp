// Compiled with -ffp-contract=off (see LibrarySineKernel.h).
#include "LibrarySineLanes.h"

#include "LibrarySineKernel.h"
#include "ProcessorFeatures.h"

#if KYV_SINE_LANES
#include <gnu/libc-version.h>

#include <cstring>
#endif

namespace kyvsuite
{

namespace
{
#if KYV_SINE_LANES
    // Kept out of interprocedural analysis: GCC 12 dropped a call to such a wide entry point (its
    // stores unseen) when it was left to it.
    [[gnu::target ("avx2,fma"), gnu::noipa]] void sineLanesAvx2 (const float* x, float* out, int count) noexcept
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            _mm_storeu_ps (out + i, sine4Exact (_mm_loadu_ps (x + i)));
        for (; i < count; i += 4)
        {
            alignas (16) float in[4] {}, result[4];
            for (int k = 0; k < 4 && i + k < count; ++k)
                in[k] = x[i + k];
            _mm_store_ps (result, sine4Exact (_mm_load_ps (in)));
            for (int k = 0; k < 4 && i + k < count; ++k)
                out[i + k] = result[k];
        }
    }
#endif
} // namespace

bool sineLanesAvailable() noexcept
{
#if KYV_SINE_LANES
    // The lanes copy one release's routine; another release may have changed it.
    return processorHasAvx2AndFma() && std::strcmp (gnu_get_libc_version(), "2.36") == 0;
#else
    return false;
#endif
}

void sineLanes (const float* x, float* out, int count, [[maybe_unused]] bool available) noexcept
{
#if KYV_SINE_LANES
    if (available)
        return sineLanesAvx2 (x, out, count);
#endif
    for (int i = 0; i < count; ++i)
        out[i] = std::sin (x[i]);
}

} // namespace kyvsuite
