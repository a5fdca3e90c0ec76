/*
 * Feeds a unit impulse through a newly prepared engine and sums the recorded output against a
 * complex wave at one frequency, which gives the gain there in decibels.
 */
#pragma once

// Drives a DynamicsEngine directly and measures what comes out.
#include "engines/dynamics/DynamicsEngine.h"

#include <cmath>
#include <complex>
#include <vector>

namespace kyvtest
{

inline std::vector<float> defaults (int modelId)
{
    const auto d = kyvsuite::describeModel (modelId);
    // Entries past the model's own parameter count stay 0.
    std::vector<float> v (kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < d.count; ++k)
        v[(size_t) k] = d.params[k].defaultValue;
    return v;
}

// Left-channel impulse response of a freshly prepared engine.
inline std::vector<float> impulseResponse (int modelId, const std::vector<float>& values, double rate, size_t length)
{
    kyvsuite::DynamicsEngine engine (modelId);
    engine.prepare (rate, 512);
    std::vector<float> out (length);
    for (size_t n = 0; n < length; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = l;
        engine.process (l, r, values.data());
        out[n] = l;
    }
    return out;
}

// Evaluates the Fourier sum at a single frequency, which need not fall on a transform bin. A
// response of one sample of 1.0 gives 0 dB everywhere.
inline double magnitudeDbAt (const std::vector<float>& h, double frequency, double rate)
{
    std::complex<double> sum;
    const double w = -2.0 * M_PI * frequency / rate;
    for (size_t n = 0; n < h.size(); ++n)
        sum += (double) h[n] * std::polar (1.0, w * (double) n);
    return 20.0 * std::log10 (std::abs (sum));
}

} // namespace kyvtest
