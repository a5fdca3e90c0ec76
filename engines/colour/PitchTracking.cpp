#include "PitchTracking.h"

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

namespace
{
    constexpr int window = 512;
    constexpr int longestSearchedLag = 400;

    constexpr int lagsAtOnce = 4;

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
        for (int g = 0; g < lagsAtOnce; ++g)
        {
            const double product = newestEnergy * olderEnergy[g];
            const double denominator = product > 1.0e-20 ? std::sqrt (product) : 1.0e-10;
            r[g] = (float) (cross[g] / denominator);
        }
    }
} // namespace

float detectPitch (const float* ring, int32_t writeIndex, double decimatedRate) noexcept
{
    // Oldest first, unwrapped: newest[k] is the k-th of the newest 512 values, newest[k - lag]
    // the value lag places older.
    // Room for the lags computed beyond the longest in the last group of four.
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
    float group[lagsAtOnce];
    correlations (newest, energy, shortest - 1, group);
    float previous = group[0];
    bool rising = false;
    float best = 0.0f;
    int bestLag = 0;
    for (int lag = shortest; lag <= longest; ++lag)
    {
        const int inGroup = (lag - shortest + 1) % lagsAtOnce;
        if (inGroup == 0)
            correlations (newest, energy, lag, group);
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
