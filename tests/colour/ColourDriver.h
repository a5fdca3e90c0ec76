#pragma once

// Drives one ColourEngine model frame by frame for the colour tests.
#include "engine/EngineMeasurement.h"
#include "engines/colour/ColourEngine.h"

#include <cmath>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

namespace kyvtest
{

// The ids this engine builds.
inline const std::vector<int>& builtColourIds()
{
    static const std::vector<int> ids { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54 };
    return ids;
}

struct ColourDriver
{
    kyvsuite::ColourEngine engine;
    std::vector<float> values;

    explicit ColourDriver (int id, double rate = 48000.0, std::initializer_list<std::pair<int, float>> changes = {})
        : engine (id), values (defaults (id))
    {
        engine.prepare (rate, 512);
        for (const auto& c : changes)
            values[(size_t) c.first] = c.second;
    }

    void set (int k, float v) { values[(size_t) k] = v; }
    void setOutputAndMix (float outputDb, float mix)
    {
        values[(size_t) engine.parameterCount - 2] = outputDb;
        values[(size_t) engine.parameterCount - 1] = mix;
    }

    // Runs a stereo signal (the same on both sides when right is empty); returns both outputs.
    std::pair<std::vector<float>, std::vector<float>> run (const std::vector<float>& left, const std::vector<float>& right = {})
    {
        std::pair<std::vector<float>, std::vector<float>> out { left, right.empty() ? left : right };
        for (size_t n = 0; n < left.size(); ++n)
            engine.process (out.first[n], out.second[n], values.data());
        return out;
    }

    std::vector<float> runMono (const std::vector<float>& x) { return run (x).first; }
};

// Uniform noise, full scale on the left and half scale on the right.
inline std::pair<std::vector<float>, std::vector<float>> noisePair (size_t length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> left (length), right (length);
    for (size_t n = 0; n < length; ++n)
    {
        left[n] = noise (random);
        right[n] = 0.5f * noise (random);
    }
    return { left, right };
}

inline std::vector<float> sine (double amplitude, double frequency, double rate, int n)
{
    std::vector<float> s ((size_t) n);
    for (int i = 0; i < n; ++i)
        s[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * frequency * i / rate));
    return s;
}

// Amplitude of the component at frequency in the last `cycles` whole periods of y.
inline double toneAmplitude (const std::vector<float>& y, double frequency, double rate, int cycles)
{
    const auto n = (size_t) std::llround (rate / frequency * cycles);
    double c = 0.0, s = 0.0;
    for (size_t i = y.size() - n; i < y.size(); ++i)
    {
        const double w = 2.0 * M_PI * frequency * (double) i / rate;
        c += (double) y[i] * std::cos (w);
        s += (double) y[i] * std::sin (w);
    }
    return 2.0 * std::sqrt (c * c + s * s) / (double) n;
}

inline double dbOf (double gain) { return 20.0 * std::log10 (gain); }

} // namespace kyvtest
