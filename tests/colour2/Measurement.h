#pragma once

// What the vocal, cabinet and pitch tests measure in an engine's output, computed independently
// of the engine: one-bin gains, one-pole responses, the pitch of a tone.
#include "colour/ColourDriver.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace kyvtest
{

// Gain in dB of `out` against `in` at one frequency, over samples from `start` (a single-bin DFT).
inline double gainDbAt (const std::vector<float>& in, const std::vector<float>& out, double frequency, size_t start,
                        double rate = 48000.0)
{
    std::complex<double> a, b;
    const double w = -2.0 * M_PI * frequency / rate;
    for (size_t n = start; n < in.size(); ++n)
    {
        const auto turn = std::polar (1.0, w * (double) n);
        a += (double) in[n] * turn;
        b += (double) out[n] * turn;
    }
    return 20.0 * std::log10 (std::abs (b) / std::abs (a));
}

// Frequency response of the one-pole low-pass y += (1 - a)(x - y), a = exp(-2 pi fc / rate).
inline std::complex<double> onePoleLowPass (double fc, double f, double rate = 48000.0)
{
    const double a = std::exp (-2.0 * M_PI * fc / rate);
    const auto z1 = std::polar (1.0, -2.0 * M_PI * f / rate);
    return (1.0 - a) / (1.0 - a * z1);
}

// Frequency from the median period between interpolated positive-going zero crossings in
// [start, end). The median ignores the few cycles where the shifter's two read taps, crossfading,
// slip their phase.
inline double medianCycleFrequency (const std::vector<float>& s, size_t start, size_t end, double rate = 48000.0)
{
    std::vector<double> crossings, periods;
    for (size_t n = start + 1; n < end; ++n)
        if (s[n - 1] < 0.0f && s[n] >= 0.0f)
            crossings.push_back ((double) (n - 1) + (double) s[n - 1] / (double) (s[n - 1] - s[n]));
    for (size_t k = 1; k < crossings.size(); ++k)
        periods.push_back (crossings[k] - crossings[k - 1]);
    if (periods.empty())
        return 0.0;
    std::nth_element (periods.begin(), periods.begin() + (long) periods.size() / 2, periods.end());
    return rate / periods[periods.size() / 2];
}

} // namespace kyvtest
