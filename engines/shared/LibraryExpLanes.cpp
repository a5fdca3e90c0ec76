// Compiled with -ffp-contract=off (see LibraryExpKernel.h).
#include "LibraryExpLanes.h"

#include "LibraryExpKernel.h"
#include "ProcessorFeatures.h"


namespace kyvsuite
{

namespace
{
#if KYV_EXP_LANES
    // Kept out of interprocedural analysis, like the lane sine's entry point: GCC 12 dropped a call
    // to such a wide function (its stores unseen) when it was left to it.
    [[gnu::target ("avx2,fma"), gnu::noipa]] void expLanesAvx2 (const double* x, double* out, int count) noexcept
    {
        overLaneGroups<4> (x, out, count, [] (const double* in, double* result) __attribute__ ((target ("avx2,fma"))) {
            _mm256_storeu_pd (result, exp4Exact (_mm256_loadu_pd (in)));
        });
    }
#endif
} // namespace

bool expLanesAvailable() noexcept
{
#if KYV_EXP_LANES
    return processorHasAvx2AndFma() && isLanesLibraryRelease();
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
