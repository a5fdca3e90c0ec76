#pragma once

// The time models' building blocks read word for word: a delay line of floats with a write index,
// its linear read, the one-pole low-pass, the Schroeder all-pass, the decay gain of a loop, the
// phase accumulator, the two-tap grain reader, the width and balance stages and the noise
// generator. Everything is worked in double; only what the design stores (line samples, filter
// states) is kept as float.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kyvreference::timereading
{

constexpr double pi = 3.14159265358979323846;

struct Line
{
    std::vector<float> b;
    int w = 0;

    void clear (int length)
    {
        b.assign ((size_t) length, 0.0f);
        w = 0;
    }

    int size() const { return (int) b.size(); }

    void write (double x)
    {
        b[(size_t) w] = (float) x;
        w = w + 1;
        if (w == size())
            w = 0;
    }

    double read (double delay) const
    {
        const int n = size();
        double d = delay;
        if (! (d >= 1.0)) d = 1.0;
        if (d > n - 2.0) d = n - 2.0;
        double p = w - d;
        if (p < 0.0)
            p += n;
        int i = (int) p;
        if (i == n) // w - D a hair below zero, plus N, rounds to N: that is index 0
        {
            i = 0;
            p -= n;
        }
        const double frac = p - i;
        const int next = i + 1 == n ? 0 : i + 1;
        return b[(size_t) i] + frac * (b[(size_t) next] - b[(size_t) i]);
    }

    // Schroeder all-pass with gain g at a delay of D samples on this line.
    double allPass (double in, double delay, double g)
    {
        const double r = read (delay);
        const double out = r - g * in;
        write (in + g * out);
        return out;
    }
};

inline double dampingCoefficient (double frequency, double rate)
{
    return 1.0 - std::exp (-2.0 * pi * std::min (frequency, 0.45 * rate) / rate);
}

// s = s + k (x - s), stored as exactly 0 below 1e-25.
inline double lowPass (float& s, double x, double k)
{
    const double y = s + k * (x - s);
    s = std::fabs (y) < 1e-25 ? 0.0f : (float) y;
    return s;
}

inline double decayGain (double delaySamples, double seconds, double rate)
{
    return std::min (0.9995, std::pow (10.0, -3.0 * delaySamples / (seconds * rate)));
}

inline double frac (double x) { return x - std::floor (x); }

inline void advance (double& phase, double frequency, double rate) { phase = frac (phase + frequency / rate); }

inline double ms (double milliseconds, double rate) { return milliseconds * 0.001 * rate; }

inline double grainRead (const Line& line, double ph, double window, double base)
{
    const double w = 0.5 - 0.5 * std::cos (2.0 * pi * ph);
    return line.read (ph * window + base) * w + line.read (frac (ph + 0.5) * window + base) * (1.0 - w);
}

inline void width (double& l, double& r, double amount)
{
    const double mid = (l + r) / 2.0, side = amount * (l - r) / 2.0;
    l = mid + side;
    r = mid - side;
}

inline void balance (double& l, double& r, double b)
{
    if (b > 0.0)
        l *= 1.0 - b;
    else if (b < 0.0)
        r *= 1.0 + b;
}

inline double noise (uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    return (double) (s >> 8) * std::ldexp (1.0, -23) - 1.0;
}

} // namespace kyvreference::timereading
