// Compiled with -ffp-contract=off (see LibraryTanhKernel.h).
#include "LibraryTanhLanes.h"

#include "LibraryTanhKernel.h"
#include "ProcessorFeatures.h"

#if KYV_TANH_LANES
#include <gnu/libc-version.h>

#include <cstring>
#endif

namespace kyvsuite
{

namespace
{
#if KYV_TANH_LANES
    // Kept out of interprocedural analysis, like the lane sine's entry point.
    [[gnu::target ("avx2"), gnu::noipa]] void tanhLanesAvx2 (const float* x, float* out, int count) noexcept
    {
        int i = 0;
        for (; i + 8 <= count; i += 8)
            _mm256_storeu_ps (out + i, tanh8Exact (_mm256_loadu_ps (x + i)));
        if (i < count)
        {
            alignas (32) float in[8] {}, result[8];
            for (int k = 0; i + k < count; ++k)
                in[k] = x[i + k];
            _mm256_store_ps (result, tanh8Exact (_mm256_load_ps (in)));
            for (int k = 0; i + k < count; ++k)
                out[i + k] = result[k];
        }
    }
#endif
} // namespace

bool tanhLanesAvailable() noexcept
{
#if KYV_TANH_LANES
    return processorHasAvx2() && std::strcmp (gnu_get_libc_version(), "2.36") == 0;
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
