#pragma once

// Drives one DynamicsEngine model frame by frame for the model tests.
#include "engine/EngineMeasurement.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kyvtest
{

struct Driver
{
    kyvsuite::DynamicsEngine engine;
    std::vector<float> values;

    explicit Driver (int id, double rate = 48000.0, std::initializer_list<std::pair<int, float>> changes = {})
        : engine (id), values (defaults (id))
    {
        engine.prepare (rate, 512);
        for (const auto& c : changes)
            values[(size_t) c.first] = c.second;
    }

    // One frame; returns the left output.
    float frame (float left, float right)
    {
        engine.process (left, right, values.data());
        lastRight = right;
        return left;
    }

    float frame (float x) { return frame (x, x); }

    // n frames of a constant input; returns the last left output.
    float hold (float x, int n)
    {
        float y = 0.0f;
        for (int i = 0; i < n; ++i)
            y = frame (x);
        return y;
    }

    // n frames of a full-scale-style alternating signal of amplitude a (a tone at half the rate).
    float alternate (float a, int n)
    {
        float y = 0.0f;
        for (int i = 0; i < n; ++i)
            y = frame ((counter++ & 1) ? -a : a);
        return y;
    }

    // n frames of a sine of amplitude a; returns the output.
    std::vector<float> sine (float a, double frequency, int n)
    {
        std::vector<float> out ((size_t) n);
        for (int i = 0; i < n; ++i, ++counter)
            out[(size_t) i] = frame (a * (float) std::sin (2.0 * M_PI * frequency * (double) counter / engine.sampleRate));
        return out;
    }

    float reduction() const { return engine.overallReduction(); }

    float lastRight = 0.0f;
    long long counter = 0;
};

inline float dbOf (double gain) { return (float) (20.0 * std::log10 (gain)); }
inline float gainOf (double db) { return (float) std::pow (10.0, db / 20.0); }

// Peak of the second half of a block, the settled part of a tone.
inline float settledPeak (const std::vector<float>& y)
{
    float m = 0.0f;
    for (size_t i = y.size() / 2; i < y.size(); ++i)
        m = std::max (m, std::fabs (y[i]));
    return m;
}

// Gain in dB of a sine of the given frequency in y (input amplitude a), from the last `cycles` whole
// periods: the in-phase and quadrature sums give the amplitude whatever the phase.
inline double toneGainDb (const std::vector<float>& y, double frequency, double rate, double a, int cycles)
{
    const auto period = rate / frequency;
    const auto n = (size_t) std::llround (period * cycles);
    double c = 0.0, s = 0.0;
    for (size_t i = y.size() - n; i < y.size(); ++i)
    {
        const double w = 2.0 * M_PI * frequency * (double) i / rate;
        c += (double) y[i] * std::cos (w);
        s += (double) y[i] * std::sin (w);
    }
    return 20.0 * std::log10 (2.0 * std::sqrt (c * c + s * s) / (double) n / a);
}

} // namespace kyvtest
