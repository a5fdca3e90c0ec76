#include "TimeBuildingBlocks.h"

#include "engines/shared/ProcessorFeatures.h"

#if defined(__GNUC__) && defined(__x86_64__)
    #include <immintrin.h>
#endif

namespace kyvsuite::timeblocks
{

#if defined(__GNUC__) && defined(__x86_64__)
namespace
{
// Four lanes of double without fused multiply-adds: every product and sum rounds on its own, as
// in the plain code, which the read points below must reproduce bit for bit.
[[gnu::target ("avx2")]] inline __m256d mulAdd (__m256d a, __m256d b, __m256d c) noexcept
{
    return _mm256_add_pd (_mm256_mul_pd (a, b), c);
}

// sin (x) within 2^-50 for 0 <= x < 16: x less the nearest multiple of a quarter turn (pi / 2 in
// two parts, the first exact in the product for these multiples), then the odd or even polynomial
// on |r| <= pi / 4. Not std::sin's bits, only a close bracket for them.
[[gnu::target ("avx2")]] inline __m256d nearSine (__m256d x) noexcept
{
    const __m128i j = _mm256_cvttpd_epi32 (mulAdd (x, _mm256_set1_pd (0.63661977236758134308), _mm256_set1_pd (0.5)));
    const __m256d q = _mm256_cvtepi32_pd (j);
    const __m256d r = _mm256_sub_pd (_mm256_sub_pd (x, _mm256_mul_pd (q, _mm256_set1_pd (1.57079632673412561417e+00))),
                                     _mm256_mul_pd (q, _mm256_set1_pd (6.07710050650619224932e-11)));
    const __m256d z = _mm256_mul_pd (r, r);

    static constexpr double sineTerms[] = { -2.50507602534068634195e-08, 2.75573137070700676789e-06,
                                            -1.98412698298579493134e-04, 8.33333333332248946124e-03,
                                            -1.66666666666666324348e-01 };
    __m256d s = _mm256_set1_pd (1.58969099521155010221e-10);
    for (double c : sineTerms)
        s = mulAdd (s, z, _mm256_set1_pd (c));
    const __m256d sine = mulAdd (_mm256_mul_pd (r, z), s, r);

    static constexpr double cosineTerms[] = { 2.08757232129817482790e-09, -2.75573143513906633035e-07,
                                              2.48015872894767294178e-05, -1.38888888888741095749e-03,
                                              4.16666666666666019037e-02 };
    __m256d c = _mm256_set1_pd (-1.13596475577881948265e-11);
    for (double k : cosineTerms)
        c = mulAdd (c, z, _mm256_set1_pd (k));
    const __m256d cosine = mulAdd (_mm256_mul_pd (z, z), c, _mm256_sub_pd (_mm256_set1_pd (1.0), _mm256_mul_pd (_mm256_set1_pd (0.5), z)));

    // An odd quadrant takes the cosine; the second half turn flips the sign.
    const __m256i quadrant = _mm256_cvtepi32_epi64 (j);
    const __m256d odd = _mm256_castsi256_pd (_mm256_cmpeq_epi64 (_mm256_and_si256 (quadrant, _mm256_set1_epi64x (1)), _mm256_set1_epi64x (1)));
    const __m256i sign = _mm256_slli_epi64 (_mm256_and_si256 (quadrant, _mm256_set1_epi64x (2)), 62);
    return _mm256_xor_pd (_mm256_blendv_pd (sine, cosine, odd), _mm256_castsi256_pd (sign));
}

// DelayLine::locate in four lanes with the same operations: the index (as a double) and the
// fraction of lines of lengths n and write indices w.
[[gnu::target ("avx2")]] inline void locateLanes (__m256d delay, __m256d w, __m256d n, __m256d& index, __m128& frac) noexcept
{
    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d maximum = _mm256_sub_pd (n, _mm256_set1_pd (2.0));
    delay = _mm256_blendv_pd (one, delay, _mm256_cmp_pd (delay, one, _CMP_GE_OQ)); // also NaN
    delay = _mm256_blendv_pd (delay, maximum, _mm256_cmp_pd (delay, maximum, _CMP_GT_OQ));
    __m256d p = _mm256_sub_pd (w, delay);
    p = _mm256_blendv_pd (p, _mm256_add_pd (p, n), _mm256_cmp_pd (p, _mm256_setzero_pd(), _CMP_LT_OQ));
    __m256d i = _mm256_cvtepi32_pd (_mm256_cvttpd_epi32 (p));
    const __m256d wrapped = _mm256_cmp_pd (i, n, _CMP_GE_OQ);
    i = _mm256_blendv_pd (i, _mm256_sub_pd (i, n), wrapped);
    p = _mm256_blendv_pd (p, _mm256_sub_pd (p, n), wrapped);
    index = i;
    frac = _mm256_cvtpd_ps (_mm256_sub_pd (p, i));
}

// The read points std::sin would give, with std::sin itself called only where the bracket below
// cannot decide. std::sin is within one ulp (2^-52 here) of the true sine and nearSine within
// 2^-50, so std::sin's value lies within 2^-40 of nearSine's. The read point is monotonic in the
// sine (for a fixed line and write index), so when both ends of that bracket land on the same
// point, std::sin's value lands there too. A read point keeps only a float fraction, so the ends
// agree on all but a few frames in a thousand.
[[gnu::target ("avx2")]] void locateModulatedAvx2 (const DelayLine* lines, const double* delays, const double* angles,
                                                  double swing, DelayLine::ReadPoint* points, int count) noexcept
{
    const __m256d bracket = _mm256_set1_pd (0x1p-40), swings = _mm256_set1_pd (swing);
    for (int k = 0; k < count; k += 4)
    {
        const DelayLine* line = lines + k;
        const __m256d x = _mm256_loadu_pd (angles + k), delay = _mm256_loadu_pd (delays + k);
        const __m256d w = _mm256_set_pd (line[3].writeIndex, line[2].writeIndex, line[1].writeIndex, line[0].writeIndex);
        const __m256d n = _mm256_set_pd (line[3].length(), line[2].length(), line[1].length(), line[0].length());
        const __m256d sine = nearSine (x);
        __m256d lowIndex, highIndex;
        __m128 lowFrac, highFrac;
        locateLanes (_mm256_add_pd (delay, _mm256_mul_pd (_mm256_sub_pd (sine, bracket), swings)), w, n, lowIndex, lowFrac);
        locateLanes (_mm256_add_pd (delay, _mm256_mul_pd (_mm256_add_pd (sine, bracket), swings)), w, n, highIndex, highFrac);
        const __m256d inRange = _mm256_and_pd (_mm256_cmp_pd (x, _mm256_setzero_pd(), _CMP_GE_OQ),
                                               _mm256_cmp_pd (x, _mm256_set1_pd (16.0), _CMP_LT_OQ));
        const int agree = _mm256_movemask_pd (_mm256_and_pd (inRange, _mm256_cmp_pd (lowIndex, highIndex, _CMP_EQ_OQ)))
                        & _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_castps_si128 (lowFrac), _mm_castps_si128 (highFrac))));
        alignas (16) int32_t index[4];
        alignas (16) float frac[4];
        _mm_store_si128 ((__m128i*) index, _mm256_cvttpd_epi32 (lowIndex));
        _mm_store_ps (frac, lowFrac);
        for (int lane = 0; lane < 4; ++lane)
        {
            if ((agree & (1 << lane)) != 0)
                points[k + lane] = { index[lane], index[lane] + 1 == line[lane].length() ? 0 : index[lane] + 1, frac[lane] };
            else
                points[k + lane] = line[lane].locate (delays[k + lane] + std::sin (angles[k + lane]) * swing);
        }
    }
}

[[gnu::target ("avx2")]] void nearSinesAvx2 (const double* x, double* sines, int count) noexcept
{
    for (int k = 0; k < count; k += 4)
        _mm256_storeu_pd (sines + k, nearSine (_mm256_loadu_pd (x + k)));
}

} // namespace

ModulatedLocator fastestModulatedLocator() noexcept
{
    return processorHasAvx2() ? locateModulatedAvx2 : locateModulatedPlain;
}

bool nearSines (const double* x, double* sines, int count) noexcept
{
    if (! processorHasAvx2())
        return false;
    nearSinesAvx2 (x, sines, count);
    return true;
}
#else
ModulatedLocator fastestModulatedLocator() noexcept
{
    return locateModulatedPlain;
}

bool nearSines (const double*, double*, int) noexcept
{
    return false;
}
#endif

} // namespace kyvsuite::timeblocks
