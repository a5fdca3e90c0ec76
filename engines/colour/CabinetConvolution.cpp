#include "CabinetConvolution.h"

#include "engines/shared/ProcessorFeatures.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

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
    // The same sums for AVX2. Widening four single-precision products to double is the costly
    // step: from a register it issues once per cycle on the processors we measured, from memory
    // twice. So each block of 32 products is stored to a small ring and widened from there a few
    // blocks later, once the stores are done. Lane l still adds the products k = l, l + 32, ...
    // in that order, so the sums are exactly laneSums's.
    [[gnu::target ("avx2"), gnu::always_inline]] inline void storeProducts (float* block, const float* history,
                                                                           const float* response) noexcept
    {
        for (int j = 0; j < lanes; j += 8)
            _mm256_store_ps (block + j, _mm256_mul_ps (_mm256_loadu_ps (history + j), _mm256_loadu_ps (response + j)));
    }

    [[gnu::target ("avx2"), gnu::always_inline]] inline void addProducts (__m256d* sums, const float* block) noexcept
    {
        for (int q = 0; q < lanes / 4; ++q)
            sums[q] = _mm256_add_pd (sums[q], _mm256_cvtps_pd (_mm_load_ps (block + 4 * q)));
    }

    template <int fixedBlocks>
    [[gnu::target ("avx2")]] float ringLaneSums (const float* history, const float* response, int n) noexcept
    {
        constexpr int ahead = 8, ringBlocks = 2 * ahead;
        alignas (32) float ring[ringBlocks][lanes];
        __m256d sums[lanes / 4];
        for (auto& s : sums)
            s = _mm256_setzero_pd();

        const int blocks = fixedBlocks > 0 ? fixedBlocks : n / lanes;
        int b = 0;
        for (; b < std::min (ahead, blocks); ++b)
            storeProducts (ring[b], history + b * lanes, response + b * lanes);
        const float* h = history + b * lanes;
        const float* r = response + b * lanes;
        for (b = 0; b + ahead < blocks; ++b, h += lanes, r += lanes)
        {
            storeProducts (ring[(b + ahead) & (ringBlocks - 1)], h, r);
            addProducts (sums, ring[b & (ringBlocks - 1)]);
        }
        for (; b < blocks; ++b)
            addProducts (sums, ring[b & (ringBlocks - 1)]);

        alignas (32) double lanesOut[lanes];
        for (int q = 0; q < lanes / 4; ++q)
            _mm256_store_pd (lanesOut + 4 * q, sums[q]);
        return foldLanes (lanesOut);
    }

    template <int fixedBlocks>
    [[gnu::target ("avx2"), gnu::always_inline]] inline void ringLaneSumsBoth (const float* left, const float* right,
                                                                              const float* r, int n, float* out) noexcept
    {
        out[0] = ringLaneSums<fixedBlocks> (left, r, n);
        out[1] = ringLaneSums<fixedBlocks> (right, r, n);
    }

    [[gnu::target ("avx2")]] void dotAvx2 (const float* left, const float* right, const float* r, int n, float* out) noexcept
    {
        // A fixed length lets the compiler drop the loop bookkeeping: every response of 2048
        // taps or more comes here, and the procedural one has 256.
        if (n == CabinetConvolution::historyLength)
            ringLaneSumsBoth<CabinetConvolution::historyLength / lanes> (left, right, r, n, out);
        else if (n == 256)
            ringLaneSumsBoth<256 / lanes> (left, right, r, n, out);
        else
            ringLaneSumsBoth<0> (left, right, r, n, out);
    }
    // The plain sums compiled for wider vectors, where the processor has them.
    [[gnu::target ("avx512f")]] void dotAvx512 (const float* left, const float* right, const float* r, int n, float* out) noexcept
    {
        pairedLaneSums (left, right, r, n, out);
    }
#endif
} // namespace

CabinetConvolution::DotFunction CabinetConvolution::fastestDot() noexcept
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (processorHasAvx512f())
        return dotAvx512;
    if (processorHasAvx2())
        return dotAvx2;
#endif
    return dotPortable;
}

} // namespace kyvsuite
