#pragma once

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

// The larger of `peak` and the largest magnitude in a run of samples; NaN samples are passed over,
// as std::max passes them over.
inline float peakOf (const float* samples, int numSamples, float peak) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

} // namespace kyvsuite
