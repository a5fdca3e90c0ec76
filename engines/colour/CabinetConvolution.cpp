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
    clearHistory();
}

void CabinetConvolution::clearHistory() noexcept
{
    std::memset (history, 0, sizeof (history));
    position = 0;
}

float CabinetConvolution::dot (const float* newestRun) const noexcept
{
    // reversed[k] pairs with newestRun[k]; the last pair is tap 0 with the newest sample, and
    // tap j lands in partial sum (size - 1 - j) mod 8, i.e. j mod 8 counted from the end.
    const float* r = reversed.data();
    const int n = (int) reversed.size();
    double sums[lanes] {};
    for (int k = 0; k < n; k += lanes)
        for (int l = 0; l < lanes; ++l)
            sums[l] += (double) (newestRun[k + l] * r[k + l]);
    return (float) (((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7])));
}

} // namespace kyvsuite
