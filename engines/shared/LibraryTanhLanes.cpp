// Compiled with -ffp-contract=off (see LibraryTanhKernel.h).
#include "LibraryTanhLanes.h"

#include "LibraryTanhKernel.h"
#include "ProcessorFeatures.h"


namespace kyvsuite
{

namespace
{
#if KYV_TANH_LANES
    // Kept out of interprocedural analysis, like the lane sine's entry point.
    [[gnu::target ("avx2"), gnu::noipa]] void tanhLanesAvx2 (const float* x, float* out, int count) noexcept
    {
        overLaneGroups<8> (x, out, count, [] (const float* in, float* result) __attribute__ ((target ("avx2"))) {
            _mm256_storeu_ps (result, tanh8Exact (_mm256_loadu_ps (in)));
        });
    }
#endif
} // namespace

bool tanhLanesAvailable() noexcept
{
#if KYV_TANH_LANES
    return processorHasAvx2() && isLanesLibraryRelease();
#else
    return false;
#endif
}

void tanhLanes (const float* x, float* out, int count, [[maybe_unused]] bool available) noexcept
{
#if KYV_TANH_LANES
    if (available)
        return tanhLanesAvx2 (x, out, count);
#endif
    for (int i = 0; i < count; ++i)
        out[i] = std::tanh (x[i]);
}

} // namespace kyvsuite
