#include "CabinetConvolution.h"

#include <algorithm>
#include <cstring>

namespace kyvsuite
{

void CabinetConvolution::setResponse (const std::vector<float>& taps)
{
    const size_t count = std::min (taps.size(), (size_t) historyLength);
    const size_t padded = (count + lanes - 1) / lanes * lanes;
    reversed.assign (padded, 0.0f);
    std::reverse_copy (taps.begin(), taps.begin() + (std::ptrdiff_t) count, reversed.end() - (std::ptrdiff_t) count);
    dotFunction = fastestDot();
    clearHistory();
}

void CabinetConvolution::clearHistory() noexcept
{
    std::memset (history, 0, sizeof (history));
    position = 0;
}

namespace
{
    constexpr int lanes = CabinetConvolution::lanes;

    // The whole sum: lane l holds the products k = l, l + lanes, ... of the padded run; the lanes
    // are then folded in halves, a fixed tree. Every instruction set below computes exactly this.
    [[gnu::always_inline]] inline float laneSums (const float* history, const float* response, int n) noexcept
    {
        double sums[lanes] {};
        for (int k = 0; k < n; k += lanes)
            for (int l = 0; l < lanes; ++l)
                sums[l] += (double) (history[k + l] * response[k + l]);
        for (int width = lanes / 2; width > 0; width /= 2)
            for (int l = 0; l < width; ++l)
                sums[l] += sums[l + width];
        return (float) sums[0];
    }

    float dotPortable (const float* h, const float* r, int n) noexcept { return laneSums (h, r, n); }

#if defined(__GNUC__) && defined(__x86_64__)
    // The same loop compiled for wider vectors, picked at run time where the processor has them.
    [[gnu::target ("avx2")]] float dotAvx2 (const float* h, const float* r, int n) noexcept { return laneSums (h, r, n); }
    [[gnu::target ("avx512f")]] float dotAvx512 (const float* h, const float* r, int n) noexcept { return laneSums (h, r, n); }
#endif
} // namespace

CabinetConvolution::DotFunction CabinetConvolution::fastestDot() noexcept
{
#if defined(__GNUC__) && defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f"))
        return dotAvx512;
    if (__builtin_cpu_supports ("avx2"))
        return dotAvx2;
#endif
    return dotPortable;
}

} // namespace kyvsuite
