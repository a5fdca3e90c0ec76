#pragma once

// The eight-lane kernel of the library hyperbolic tangent (LibraryTanhLanes.h), for code that
// inlines it into its own AVX2 functions. Include it only from files compiled with
// -ffp-contract=off: the library's routine fuses nothing (it is built for the baseline processor
// and has no variant per processor), so no product below may be fused with a sum either.
#include "LaneGroups.h"

#include <cmath>
#include <cstdint>

// The lanes reproduce the GNU C library's own single-precision tanh; with any other maths library
// (MinGW's on Windows) they would disagree with it, so they stay off.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__GLIBC__)
#include <immintrin.h>
#define KYV_TANH_LANES 1
#endif

namespace kyvsuite
{
// Internal linkage: each including file keeps its own copy, built with its own (contract-free) flags.
namespace
{
#if KYV_TANH_LANES

    // e^a - 1 for the two kinds of argument the library's tanh hands its expm1: a = 2|x| in [2, 44)
    // and a = -2|x| in (-2, -2^-54]. Single precision throughout, the library's constants, and its
    // branches as blends: a is reduced by the nearest multiple k of ln 2 (k = 0 near zero, -1 just
    // below -ln 2 / 2), a rational approximation on the remainder, then one of four ways back to
    // e^a - 1 chosen by k.
    [[gnu::target ("avx2")]] inline __m256 tanhExpm1 (__m256 a) noexcept
    {
        const __m256i bits = _mm256_castps_si256 (a);
        const __m256i magnitude = _mm256_and_si256 (bits, _mm256_set1_epi32 (0x7fffffff));
        const __m256 negative = _mm256_castsi256_ps (_mm256_srai_epi32 (bits, 31));
        const __m256i tiny = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (0x33000000), magnitude); // |a| < 2^-25
        const __m256i near = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (0x3eb17219), magnitude); // |a| <= ln 2 / 2
        const __m256i belowOneAndAHalf = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (0x3f851592), magnitude);

        // k = a / ln 2 rounded half away from zero (by truncation of a +- 1/2), except the two
        // ranges where the library takes k = 0 or k = -1 without computing it (only negative a
        // reach the second: the positive arguments start at 2).
        const __m256 half = _mm256_blendv_ps (_mm256_set1_ps (0.5f), _mm256_set1_ps (-0.5f), negative);
        __m256i k = _mm256_cvttps_epi32 (_mm256_add_ps (_mm256_mul_ps (_mm256_set1_ps (0x1.715476p0f), a), half));
        k = _mm256_blendv_epi8 (k, _mm256_set1_epi32 (-1), belowOneAndAHalf);
        k = _mm256_blendv_epi8 (k, _mm256_setzero_si256(), near);

        // With k forced to 0 or -1 the products below are exact, and give the library's own
        // hi = a, lo = 0 and hi = a + ln2hi, lo = -ln2lo.
        const __m256 t = _mm256_cvtepi32_ps (k);
        const __m256 hi = _mm256_sub_ps (a, _mm256_mul_ps (t, _mm256_set1_ps (0x1.62e3p-1f)));
        const __m256 lo = _mm256_mul_ps (t, _mm256_set1_ps (0x1.2fefa2p-17f));
        const __m256 x = _mm256_sub_ps (hi, lo);
        const __m256 c = _mm256_sub_ps (_mm256_sub_ps (hi, x), lo);

        const __m256 hfx = _mm256_mul_ps (x, _mm256_set1_ps (0.5f));
        const __m256 hxs = _mm256_mul_ps (x, hfx);
        __m256 r1 = _mm256_mul_ps (hxs, _mm256_set1_ps (-0x1.afdb76p-23f));
        r1 = _mm256_mul_ps (hxs, _mm256_add_ps (_mm256_set1_ps (0x1.0cfca8p-18f), r1));
        r1 = _mm256_mul_ps (hxs, _mm256_add_ps (_mm256_set1_ps (-0x1.4ce19ap-14f), r1));
        r1 = _mm256_mul_ps (hxs, _mm256_add_ps (_mm256_set1_ps (0x1.a01a02p-10f), r1));
        r1 = _mm256_mul_ps (hxs, _mm256_add_ps (_mm256_set1_ps (-0x1.111112p-5f), r1));
        r1 = _mm256_add_ps (_mm256_set1_ps (1.0f), r1);
        const __m256 t3 = _mm256_sub_ps (_mm256_set1_ps (3.0f), _mm256_mul_ps (r1, hfx));
        __m256 e = _mm256_mul_ps (hxs, _mm256_div_ps (_mm256_sub_ps (r1, t3), _mm256_sub_ps (_mm256_set1_ps (6.0f), _mm256_mul_ps (x, t3))));
        // Where k = 0, c is +0 and the first two steps leave e and x * e as they are: the library's
        // x * e - hxs of that case.
        e = _mm256_sub_ps (_mm256_sub_ps (_mm256_mul_ps (x, _mm256_sub_ps (e, c)), c), hxs);

        // Back from the reduced argument: e^a - 1 = 2^k (1 - (e - x)) - 1, put together the library's
        // three ways: for k up to 22 the -1 goes in before scaling (as 1 - 2^-k), for 23 to 56 the
        // 2^-k is taken off x first, and beyond (or for k <= -2) the 1 comes off after scaling.
        const __m256 one = _mm256_set1_ps (1.0f);
        const __m256i exponent = _mm256_slli_epi32 (k, 23);
        const __m256 ex = _mm256_sub_ps (e, x);
        const __m256i smallK = _mm256_sub_epi32 (_mm256_set1_epi32 (0x3f800000), _mm256_srlv_epi32 (_mm256_set1_epi32 (0x1000000), k));
        const __m256 small = _mm256_sub_ps (_mm256_castsi256_ps (smallK), ex);
        const __m256i middleK = _mm256_slli_epi32 (_mm256_sub_epi32 (_mm256_set1_epi32 (0x7f), k), 23);
        const __m256 middle = _mm256_add_ps (_mm256_sub_ps (x, _mm256_add_ps (e, _mm256_castsi256_ps (middleK))), one);
        const __m256 far = _mm256_sub_ps (one, ex);

        // Each way gets its own exponent, so that the blends come last on the way to the result.
        const __m256 smallScaled = _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_castps_si256 (small), exponent));
        const __m256 middleScaled = _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_castps_si256 (middle), exponent));
        const __m256 farScaled = _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_castps_si256 (far), exponent));
        const __m256i isFar = _mm256_or_si256 (_mm256_cmpgt_epi32 (k, _mm256_set1_epi32 (56)), _mm256_cmpgt_epi32 (_mm256_set1_epi32 (-1), k));
        const __m256i isSmall = _mm256_cmpgt_epi32 (_mm256_set1_epi32 (23), k);
        __m256 y = _mm256_blendv_ps (middleScaled, smallScaled, _mm256_castsi256_ps (isSmall));
        y = _mm256_blendv_ps (y, _mm256_sub_ps (farScaled, one), _mm256_castsi256_ps (isFar));

        const __m256 nearResult = _mm256_sub_ps (x, e);
        const __m256 minusOne = _mm256_sub_ps (_mm256_mul_ps (nearResult, _mm256_set1_ps (0.5f)), _mm256_set1_ps (0.5f));
        y = _mm256_blendv_ps (y, minusOne, _mm256_castsi256_ps (_mm256_cmpeq_epi32 (k, _mm256_set1_epi32 (-1))));
        y = _mm256_blendv_ps (y, nearResult, _mm256_castsi256_ps (near));
        return _mm256_blendv_ps (y, a, _mm256_castsi256_ps (tiny));
    }

    // The library's single-precision tanh, eight lanes: for 2^-55 <= |x| < 22 from t = expm1 (2|x|)
    // as 1 - 2 / (t + 2) when |x| >= 1, else from t = expm1 (-2|x|) as -t / (t + 2), with the sign
    // of x; x (1 + x) below, +-1 above. Infinities and NaNs are marked in slow: the caller gives
    // them to the library.
    [[gnu::target ("avx2")]] inline __m256 tanh8 (__m256 v, int& slow) noexcept
    {
        const __m256i sign = _mm256_and_si256 (_mm256_castps_si256 (v), _mm256_set1_epi32 (INT32_MIN));
        const __m256i magnitudeBits = _mm256_andnot_si256 (sign, _mm256_castps_si256 (v));
        const __m256 magnitude = _mm256_castsi256_ps (magnitudeBits);
        slow = _mm256_movemask_ps (_mm256_castsi256_ps (_mm256_cmpgt_epi32 (magnitudeBits, _mm256_set1_epi32 (0x7f7fffff))));
        const __m256 fromAbove = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (magnitudeBits, _mm256_set1_epi32 (0x3f7fffff)));

        const __m256 a = _mm256_blendv_ps (_mm256_mul_ps (magnitude, _mm256_set1_ps (-2.0f)), _mm256_add_ps (magnitude, magnitude), fromAbove);
        const __m256 t = tanhExpm1 (a);
        const __m256 two = _mm256_set1_ps (2.0f);
        const __m256 numerator = _mm256_blendv_ps (_mm256_xor_ps (t, _mm256_set1_ps (-0.0f)), two, fromAbove);
        const __m256 quotient = _mm256_div_ps (numerator, _mm256_add_ps (t, two));
        __m256 z = _mm256_blendv_ps (quotient, _mm256_sub_ps (_mm256_set1_ps (1.0f), quotient), fromAbove);
        z = _mm256_blendv_ps (z, _mm256_set1_ps (1.0f), _mm256_castsi256_ps (_mm256_cmpgt_epi32 (magnitudeBits, _mm256_set1_epi32 (0x41afffff))));
        z = _mm256_xor_ps (z, _mm256_castsi256_ps (sign));

        // Below 2^-55 (zeros and subnormals included) the library returns x (1 + x) as it is, which
        // also flushes like the library when denormals are treated as zero.
        const __m256 tiny = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (_mm256_set1_epi32 (0x24000000), magnitudeBits));
        return _mm256_blendv_ps (z, _mm256_mul_ps (v, _mm256_add_ps (_mm256_set1_ps (1.0f), v)), tiny);
    }

    [[gnu::target ("avx2")]] inline __m256 tanh8Exact (__m256 v) noexcept
    {
        int slow = 0;
        const __m256 result = tanh8 (v, slow);
        return withLibraryLanes<float> (result, v, slow, [] (float a) { return std::tanh (a); });
    }

#endif
} // namespace
} // namespace kyvsuite
