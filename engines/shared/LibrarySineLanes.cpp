// Compiled with -ffp-contract=off (see LibrarySineKernel.h).
#include "LibrarySineLanes.h"

#include "LibrarySineKernel.h"
#include "ProcessorFeatures.h"


namespace kyvsuite
{

namespace
{
#if KYV_SINE_LANES
    // Kept out of interprocedural analysis: GCC 12 dropped a call to such a wide entry point (its
    // stores unseen) when it was left to it.
    [[gnu::target ("avx2,fma"), gnu::noipa]] void sineLanesAvx2 (const float* x, float* out, int count) noexcept
    {
        overLaneGroups<4> (x, out, count, [] (const float* in, float* result) __attribute__ ((target ("avx2,fma"))) {
            _mm_storeu_ps (result, sine4Exact (_mm_loadu_ps (in)));
        });
    }
#endif
} // namespace

bool sineLanesAvailable() noexcept
{
#if KYV_SINE_LANES
    return processorHasAvx2AndFma() && isLanesLibraryRelease();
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
