#pragma once

// Drives a TimeEngine directly: impulse responses and a few measurements of them (defaults come
// from the shared engine measurement helpers).
#include "engine/EngineMeasurement.h"
#include "engines/time/TimeEngine.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kyvtest
{

// The defaults with some parameters (by index) changed.
inline std::vector<float> with (int modelId, std::initializer_list<std::pair<int, float>> changes)
{
    auto v = defaults (modelId);
    for (const auto& [index, value] : changes)
        v[(size_t) index] = value;
    return v;
}

struct Stereo
{
    std::vector<float> left, right;
};

// Output of a freshly prepared engine for an input of `frames` frames given per frame by inputAt
// (left, right); empty values mean the defaults through a null pointer.
template <typename Input>
Stereo timeRender (int modelId, const std::vector<float>& values, size_t frames, Input inputAt, double rate = 48000.0)
{
    kyvsuite::TimeEngine engine (modelId);
    engine.prepare (rate, 512);
    Stereo out { std::vector<float> (frames), std::vector<float> (frames) };
    for (size_t n = 0; n < frames; ++n)
    {
        float l, r;
        inputAt (n, l, r);
        engine.process (l, r, values.empty() ? nullptr : values.data());
        out.left[n] = l;
        out.right[n] = r;
    }
    return out;
}

// A unit impulse in both channels at frame 0.
inline Stereo timeImpulse (int modelId, const std::vector<float>& values, size_t frames, double rate = 48000.0)
{
    return timeRender (modelId, values, frames, [] (size_t n, float& l, float& r) { l = r = n == 0 ? 1.0f : 0.0f; }, rate);
}

// Index of the first sample that is not exactly 0, or the length when there is none.
inline size_t firstNonZero (const std::vector<float>& x)
{
    for (size_t n = 0; n < x.size(); ++n)
        if (x[n] != 0.0f)
            return n;
    return x.size();
}

// Seconds until the energy decay curve (backward-integrated energy, Schroeder's method) first
// falls 60 dB below its start.
inline double decayCurveSixtyDb (const std::vector<float>& x, double rate)
{
    std::vector<double> remaining (x.size() + 1, 0.0);
    for (size_t n = x.size(); n-- > 0;)
        remaining[n] = remaining[n + 1] + (double) x[n] * x[n];
    for (size_t n = 0; n < x.size(); ++n)
        if (remaining[n] < remaining[0] * 1e-6)
            return (double) n / rate;
    return INFINITY;
}

// Energy of the first difference over the energy of the signal in [begin, end): a measure of how
// bright a stretch is (about 0 for a low rumble, 2 for a signal at the Nyquist frequency).
inline double brightness (const std::vector<float>& x, size_t begin, size_t end)
{
    double edge = 0.0, all = 0.0;
    for (size_t n = begin + 1; n < end; ++n)
    {
        const double d = (double) x[n] - x[n - 1];
        edge += d * d;
        all += (double) x[n] * x[n];
    }
    return all > 0.0 ? edge / all : 0.0;
}

} // namespace kyvtest
