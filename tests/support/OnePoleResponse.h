#pragma once

#include <cmath>
#include <complex>

namespace kyvtest
{

// dB gain at frequency f of the one-pole low-pass y += k (x - y), k = 1 - exp (-2 pi fc / rate),
// or, with `rest`, of what it leaves over (x - y): the expectation for the models' one-pole
// tone and crossover stages, worked out from the filter's transfer function.
inline double onePoleDb (double f, double fc, double rate, bool rest = false)
{
    const double k = 1.0 - std::exp (-2.0 * M_PI * fc / rate), w = 2.0 * M_PI * f / rate;
    const std::complex<double> z = std::polar (1.0, -w), low = k / (1.0 - (1.0 - k) * z);
    return 20.0 * std::log10 (std::abs (rest ? 1.0 - low : low));
}

} // namespace kyvtest
