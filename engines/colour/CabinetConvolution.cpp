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

    // The lanes folded in halves, a fixed tree; rounded to single precision.
    [[gnu::always_inline]] inline float foldLanes (double* s) noexcept
    {
        static_assert (lanes == 32);
        for (int l = 0; l < 16; ++l)
            s[l] += s[l + 16];
        for (int l = 0; l < 8; ++l)
            s[l] += s[l + 8];
        for (int l = 0; l < 4; ++l)
            s[l] += s[l + 4];
        return (float) ((s[0] + s[2]) + (s[1] + s[3]));
    }

    // The whole sum: lane l holds the products k = l, l + lanes, ... of the padded run, then the
    // lanes are folded. Every instruction set below computes exactly this.
    [[gnu::always_inline]] inline float laneSums (const float* history, const float* response, int n) noexcept
    {
        double sums[lanes] {};
        for (int k = 0; k < n; k += lanes)
            for (int l = 0; l < lanes; ++l)
                sums[l] += (double) (history[k + l] * response[k + l]);
        return foldLanes (sums);
    }

    // Both channels' sums in one pass over the response: twice the independent additions in
    // flight, which pays where there are registers enough to hold them (AVX-512).
    [[gnu::always_inline]] inline void pairedLaneSums (const float* left, const float* right, const float* response, int n,
                                                       float* out) noexcept
    {
        double sums[2][lanes] {};
        for (int k = 0; k < n; k += lanes)
            for (int l = 0; l < lanes; ++l)
            {
                sums[0][l] += (double) (left[k + l] * response[k + l]);
                sums[1][l] += (double) (right[k + l] * response[k + l]);
            }
        out[0] = foldLanes (sums[0]);
        out[1] = foldLanes (sums[1]);
    }

    void dotPortable (const float* left, const float* right, const float* r, int n, float* out) noexcept
    {
        out[0] = laneSums (left, r, n);
        out[1] = laneSums (right, r, n);
    }

#if defined(__GNUC__) && defined(__x86_64__)
    // The same sums compiled for wider vectors, picked at run time where the processor has them.
    [[gnu::target ("avx2")]] void dotAvx2 (const float* left, const float* right, const float* r, int n, float* out) noexcept
    {
        out[0] = laneSums (left, r, n);
        out[1] = laneSums (right, r, n);
    }
    [[gnu::target ("avx512f")]] void dotAvx512 (const float* left, const float* right, const float* r, int n, float* out) noexcept
    {
        pairedLaneSums (left, right, r, n, out);
    }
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
