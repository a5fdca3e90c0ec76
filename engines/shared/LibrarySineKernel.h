#pragma once

// The four-lane kernel of the library sine (LibrarySineLanes.h), for code that inlines it into its
// own AVX2 and FMA functions. Include it only from files compiled with -ffp-contract=off: every
// fused multiply-add below is written out where the maths library's routine has one, and no other
// product may be fused with a sum.
#include "LaneGroups.h"

#include <cmath>
#include <cstdint>

// The lane sine reproduces the GNU C library's own single-precision sine; with any other maths
// library (MinGW's on Windows) the lanes would disagree with the library's sine, so they stay off.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__GLIBC__)
#include <immintrin.h>
#define KYV_SINE_LANES 1
#endif

namespace kyvsuite
{
// Internal linkage: each including file keeps its own copy, built with its own (contract-free) flags.
namespace
{
#if KYV_SINE_LANES

    // The library's two polynomials at the reduced argument, in double precision with its
    // constants and fused operations: the sine's where the quadrant is even, the cosine's where it
    // is odd (odd: the quadrant's low bit in each lane's sign bit), rounded to float.
    [[gnu::target ("avx2,fma"), gnu::always_inline]] inline __m128 sinePolynomials (__m256d reduced, __m256d odd) noexcept
    {
        const __m256d x2 = _mm256_mul_pd (reduced, reduced);

        // Sine polynomial: x + x^3 s1 + x^7 (s2 + x^2 s3).
        const __m256d s23 = _mm256_fmadd_pd (x2, _mm256_set1_pd (-0x1.994eb3774cf24p-13), _mm256_set1_pd (0x1.1107605230bc4p-7));
        const __m256d x3 = _mm256_mul_pd (x2, reduced);
        const __m256d x7 = _mm256_mul_pd (x2, x3);
        const __m256d s1 = _mm256_fmadd_pd (x3, _mm256_set1_pd (-0x1.555545995a603p-3), reduced);
        const __m256d sine = _mm256_fmadd_pd (s23, x7, s1);

        // Cosine polynomial: c0 + x^2 c1 + x^4 c2 + x^6 (c3 + x^2 c4).
        const __m256d x4 = _mm256_mul_pd (x2, x2);
        const __m256d c01 = _mm256_fmadd_pd (x2, _mm256_set1_pd (-0x1.ffffffd0c621cp-2), _mm256_set1_pd (1.0));
        const __m256d c34 = _mm256_fmadd_pd (x2, _mm256_set1_pd (0x1.99343027bf8c3p-16), _mm256_set1_pd (-0x1.6c087e89a359dp-10));
        const __m256d x6 = _mm256_mul_pd (x4, x2);
        const __m256d c012 = _mm256_fmadd_pd (x4, _mm256_set1_pd (0x1.55553e1068f19p-5), c01);
        const __m256d cosine = _mm256_fmadd_pd (c34, x6, c012);

        return _mm256_cvtpd_ps (_mm256_blendv_pd (sine, cosine, odd));
    }

    // The library's single-precision sine for |x| < 120, four lanes: x reduced by the nearest
    // multiple n of pi / 2, then the sine (n even) or cosine (n odd) polynomial in double precision,
    // with the library's constants and its fused operations. The library negates x, or the cosine
    // coefficients, in half of the quadrants; rounding to nearest is symmetric, so negating the
    // result instead (where n & 2) gives the same bits. Lanes of 120 or more in magnitude, and
    // infinities and NaNs, are marked in slow: the caller gives them to the library.
    [[gnu::target ("avx2,fma")]] inline __m128 sine4 (__m128 y, int& slow) noexcept
    {
        const __m128i top = _mm_and_si128 (_mm_srli_epi32 (_mm_castps_si128 (y), 20), _mm_set1_epi32 (0x7ff));
        slow = _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (top, _mm_set1_epi32 (0x42e))));
        const __m128 tiny = _mm_castsi128_ps (_mm_cmplt_epi32 (top, _mm_set1_epi32 (0x398)));

        const __m256d x = _mm256_cvtps_pd (y);
        const __m256d r = _mm256_mul_pd (x, _mm256_set1_pd (0x1.45F306DC9C883p+23));
        const __m128i n = _mm_srai_epi32 (_mm_add_epi32 (_mm256_cvttpd_epi32 (r), _mm_set1_epi32 (0x800000)), 24);
        const __m256d reduced = _mm256_fnmadd_pd (_mm256_cvtepi32_pd (n), _mm256_set1_pd (0x1.921FB54442D18p0), x);
        const __m256d odd = _mm256_castsi256_pd (_mm256_slli_epi64 (_mm256_cvtepi32_epi64 (n), 63));
        const __m128 magnitude = sinePolynomials (reduced, odd);
        const __m128 sign = _mm_castsi128_ps (_mm_and_si128 (_mm_slli_epi32 (n, 30), _mm_set1_epi32 (INT32_MIN)));
        return _mm_blendv_ps (_mm_xor_ps (magnitude, sign), y, tiny);
    }

    [[gnu::target ("avx2,fma")]] inline __m128 sine4Exact (__m128 y) noexcept
    {
        int slow = 0;
        const __m128 result = sine4 (y, slow);
        return withLibraryLanes<float> (result, y, slow, [] (float a) { return std::sin (a); });
    }

    // sine4 over eight floats: the same operations per lane, the float and integer steps on all
    // eight at once and the double-precision polynomials on each half.
    [[gnu::target ("avx2,fma")]] inline __m256 sine8 (__m256 y, int& slow) noexcept
    {
        const __m256i top = _mm256_and_si256 (_mm256_srli_epi32 (_mm256_castps_si256 (y), 20), _mm256_set1_epi32 (0x7ff));
        slow = _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_cmpgt_epi32 (top, _mm256_set1_epi32 (0x42e))));
        const __m256 tiny = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (_mm256_set1_epi32 (0x398), top));

        const __m256d x[2] = { _mm256_cvtps_pd (_mm256_castps256_ps128 (y)), _mm256_cvtps_pd (_mm256_extractf128_ps (y, 1)) };
        const __m128i truncated[2] = { _mm256_cvttpd_epi32 (_mm256_mul_pd (x[0], _mm256_set1_pd (0x1.45F306DC9C883p+23))),
                                       _mm256_cvttpd_epi32 (_mm256_mul_pd (x[1], _mm256_set1_pd (0x1.45F306DC9C883p+23))) };
        const __m256i n = _mm256_srai_epi32 (_mm256_add_epi32 (_mm256_set_m128i (truncated[1], truncated[0]), _mm256_set1_epi32 (0x800000)), 24);
        // n & 1 in each lane's sign bit; widened to 64 bits, it is the sign bit of the double lane.
        const __m256i oddBits = _mm256_slli_epi32 (n, 31);
        __m128 magnitude[2];
        for (int h = 0; h < 2; ++h)
        {
            const __m128i nHalf = h == 0 ? _mm256_castsi256_si128 (n) : _mm256_extracti128_si256 (n, 1);
            const __m128i oddHalf = h == 0 ? _mm256_castsi256_si128 (oddBits) : _mm256_extracti128_si256 (oddBits, 1);
            const __m256d reduced = _mm256_fnmadd_pd (_mm256_cvtepi32_pd (nHalf), _mm256_set1_pd (0x1.921FB54442D18p0), x[h]);
            magnitude[h] = sinePolynomials (reduced, _mm256_castsi256_pd (_mm256_cvtepi32_epi64 (oddHalf)));
        }
        const __m256 sign = _mm256_castsi256_ps (_mm256_and_si256 (_mm256_slli_epi32 (n, 30), _mm256_set1_epi32 (INT32_MIN)));
        return _mm256_blendv_ps (_mm256_xor_ps (_mm256_set_m128 (magnitude[1], magnitude[0]), sign), y, tiny);
    }

    [[gnu::target ("avx2,fma")]] inline __m256 sine8Exact (__m256 y) noexcept
    {
        int slow = 0;
        const __m256 result = sine8 (y, slow);
        return withLibraryLanes<float> (result, y, slow, [] (float a) { return std::sin (a); });
    }

#endif
} // namespace
} // namespace kyvsuite
