#include "PitchTracking.h"

#include "engines/shared/ProcessorFeatures.h"

#include <algorithm>
#include <cmath>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kyvsuite
{

namespace
{
    constexpr int window = 512;
    constexpr int longestSearchedLag = 400;

    constexpr int lagsAtOnce = 8;

    void normalise (const double* cross, const double* olderEnergy, double newestEnergy, float* r) noexcept
    {
        for (int g = 0; g < lagsAtOnce; ++g)
        {
            const double product = newestEnergy * olderEnergy[g];
            const double denominator = product > 1.0e-20 ? std::sqrt (product) : 1.0e-10;
            r[g] = (float) (cross[g] / denominator);
        }
    }

    // Normalised correlations of the newest window with the windows firstLag, firstLag + 1, ...
    // places older (lagsAtOnce of them); products in single precision, each lag's sums in double
    // and in order. The lags run side by side only so that their sums do not wait on each other.
    void correlations (const float* newest, double newestEnergy, int firstLag, float* r) noexcept
    {
        double cross[lagsAtOnce] {}, olderEnergy[lagsAtOnce] {};
        for (int k = 0; k < window; ++k)
            for (int g = 0; g < lagsAtOnce; ++g)
            {
                const float older = newest[k - firstLag - g];
                cross[g] += (double) (newest[k] * older);
                olderEnergy[g] += (double) (older * older);
            }
        normalise (cross, olderEnergy, newestEnergy, r);
    }

#if defined(__GNUC__) && defined(__x86_64__)
    // The same sums with the eight lags in the lanes of one vector: lane j holds the lag
    // firstLag + 7 - j, and every lane does exactly the scalar operations in the scalar order.
    [[gnu::target ("avx2")]] void correlationsAvx2 (const float* newest, double newestEnergy, int firstLag, float* r) noexcept
    {
        static_assert (lagsAtOnce == 8);
        __m256d cross[2] { _mm256_setzero_pd(), _mm256_setzero_pd() };
        __m256d energy[2] { _mm256_setzero_pd(), _mm256_setzero_pd() };
        for (int k = 0; k < window; ++k)
        {
            const __m256 older = _mm256_loadu_ps (newest + k - firstLag - 7);
            const __m256 products = _mm256_mul_ps (_mm256_set1_ps (newest[k]), older);
            const __m256 squares = _mm256_mul_ps (older, older);
            cross[0] = _mm256_add_pd (cross[0], _mm256_cvtps_pd (_mm256_castps256_ps128 (products)));
            cross[1] = _mm256_add_pd (cross[1], _mm256_cvtps_pd (_mm256_extractf128_ps (products, 1)));
            energy[0] = _mm256_add_pd (energy[0], _mm256_cvtps_pd (_mm256_castps256_ps128 (squares)));
            energy[1] = _mm256_add_pd (energy[1], _mm256_cvtps_pd (_mm256_extractf128_ps (squares, 1)));
        }
        double lanes[2][lagsAtOnce], byLag[2][lagsAtOnce];
        for (int half = 0; half < 2; ++half)
        {
            _mm256_storeu_pd (lanes[0] + 4 * half, cross[half]);
            _mm256_storeu_pd (lanes[1] + 4 * half, energy[half]);
        }
        for (int g = 0; g < lagsAtOnce; ++g)
            for (int sum = 0; sum < 2; ++sum)
                byLag[sum][g] = lanes[sum][lagsAtOnce - 1 - g];
        normalise (byLag[0], byLag[1], newestEnergy, r);
    }
#endif

    using CorrelationFunction = void (*) (const float*, double, int, float*) noexcept;

    CorrelationFunction fastestCorrelations() noexcept
    {
#if defined(__GNUC__) && defined(__x86_64__)
        if (processorHasAvx2())
            return correlationsAvx2;
#endif
        return correlations;
    }
} // namespace

float detectPitch (const float* ring, int32_t writeIndex, double decimatedRate) noexcept
{
    // Oldest first, unwrapped: newest[k] is the k-th of the newest 512 values, newest[k - lag]
    // the value lag places older.
    // Room for the lags computed beyond the longest in the last group.
    constexpr int span = window + longestSearchedLag + lagsAtOnce;
    float unwrapped[span];
    for (int k = 0; k < span; ++k)
        unwrapped[k] = ring[(writeIndex - span + k + 2 * pitchRingLength) % pitchRingLength];
    const float* newest = unwrapped + longestSearchedLag + lagsAtOnce;

    double energy = 0.0;
    for (int k = 0; k < window; ++k)
        energy += (double) (newest[k] * newest[k]);
    if (energy < 0.0001)
        return 0.0f;

    const int shortest = std::max (2, (int) (decimatedRate / 1000.0));
    const int longest = std::min (longestSearchedLag, (int) (decimatedRate / 65.0));
    if (shortest > longest)
        return 0.0f;

    // Whether the correlation rose into the shortest lag is judged against the lag just below
    // it: a low sine whose main lobe still falls there (above 0.88 below about 78 Hz) would
    // otherwise stop the search at once and read as 1000 Hz.
    const auto correlationsOf = fastestCorrelations();
    float group[lagsAtOnce];
    correlationsOf (newest, energy, shortest - 1, group);
    float previous = group[0];
    bool rising = false;
    float best = 0.0f;
    int bestLag = 0;
    for (int lag = shortest; lag <= longest; ++lag)
    {
        const int inGroup = (lag - shortest + 1) % lagsAtOnce;
        if (inGroup == 0)
            correlationsOf (newest, energy, lag, group);
        const float r = group[inGroup];
        if (rising && previous > r && previous > 0.88f)
            return (float) (decimatedRate / (lag - 1));
        rising = r > previous;
        if (bestLag == 0 || r > best)
        {
            best = r;
            bestLag = lag;
        }
        previous = r;
    }
    return best > 0.7f ? (float) (decimatedRate / bestLag) : 0.0f;
}

double quantiseNote (double note, int key, int scale) noexcept
{
    const double centre = std::round (note);
    if (scale == 0)
        return centre;

    // Pitch classes above the tonic that each scale allows.
    static constexpr bool major[12] = { true, false, true, false, true, true, false, true, false, true, false, true };
    static constexpr bool minor[12] = { true, false, true, true, false, true, false, true, true, false, true, false };
    const bool* allowed = scale == 1 ? major : minor;

    double nearest = centre, nearestDistance = HUGE_VAL;
    for (int offset = -7; offset <= 7; ++offset)
    {
        const double candidate = centre + offset;
        const int pitchClass = (((int) candidate - key) % 12 + 12) % 12;
        const double distance = std::abs (candidate - note);
        if (allowed[pitchClass] && distance < nearestDistance)
        {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}

double noteOfFrequency (float hertz) noexcept
{
    return hertz > 0.0f ? 69.0 + 12.0 * std::log2 ((double) hertz / 440.0) : 60.0;
}

} // namespace kyvsuite
