#include "CabinetResampler.h"

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

std::vector<float> resampleCabinet (const std::vector<float>& s, double fromRate, double toRate)
{
    const size_t n = s.size();
    if (n == 0)
        return {};
    double length = std::trunc ((double) n * toRate / fromRate);
    if (! (length >= 1.0)) length = 1.0;
    if (length > 2048.0) length = 2048.0;
    const auto m = (size_t) length;

    std::vector<float> out (m);
    for (size_t i = 0; i < m; ++i)
    {
        const double p = (double) i * fromRate / toRate;
        const size_t a = std::min ((size_t) std::trunc (p), n - 1);
        const size_t b = std::min (a + 1, n - 1);
        const auto f = (float) (p - std::floor (p));
        out[i] = s[a] + f * (s[b] - s[a]);
    }
    return out;
}

} // namespace kyvsuite
