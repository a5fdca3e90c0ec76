#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace kyvtest
{

// The mean power of x[from, to) in dB (full scale 0 dB); silence gives about -300 dB.
inline double windowDb (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t n = from; n < to; ++n)
        sum += (double) x[n] * x[n];
    return 10.0 * std::log10 (sum / (double) (to - from) + 1e-30);
}

} // namespace kyvtest
