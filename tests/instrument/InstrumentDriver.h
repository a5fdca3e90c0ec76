#pragma once

// Drives an InstrumentEngine directly and measures what comes out: pitch from zero crossings,
// amplitude from windowed peaks, partial magnitudes from a single-bin DFT.
#include "engines/instrument/InstrumentEngine.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kyvtest
{

struct Stereo
{
    std::vector<float> left, right;
};

// The defaults of a model with some values set by parameter id.
inline std::vector<float> instrumentValues (int modelId, const std::vector<std::pair<const char*, float>>& changes)
{
    kyvsuite::ModelDescriptor d;
    kyvsuite::fillInstrumentDescriptor (d, modelId);
    std::vector<float> v (kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < d.count; ++k)
        v[(size_t) k] = d.params[k].defaultValue;
    for (const auto& [id, value] : changes)
    {
        bool found = false;
        for (int k = 0; k < d.count; ++k)
            if (std::string (d.params[k].id) == id)
            {
                v[(size_t) k] = value;
                found = true;
            }
        if (! found)
            throw std::string ("no parameter ") + id;
    }
    return v;
}

inline std::vector<float> instrumentValues (int modelId, std::initializer_list<std::pair<const char*, float>> changes = {})
{
    return instrumentValues (modelId, std::vector<std::pair<const char*, float>> (changes));
}

// A prepared engine with its values, rendering on demand.
struct Instrument
{
    explicit Instrument (int modelId, std::vector<float> v = {}, double rate = 48000.0)
        : engine (modelId), values (v.empty() ? instrumentValues (modelId) : std::move (v))
    {
        engine.prepare (rate, 512);
    }

    Stereo render (double seconds)
    {
        const auto n = (size_t) std::llround (seconds * engine.sampleRate);
        Stereo out { std::vector<float> (n), std::vector<float> (n) };
        for (size_t i = 0; i < n; ++i)
            engine.process (out.left[i], out.right[i], values.data());
        return out;
    }

    int soundingVoices() const
    {
        int n = 0;
        for (const auto& v : engine.voices)
            n += v.isFree() ? 0 : 1;
        return n;
    }

    kyvsuite::InstrumentEngine engine;
    std::vector<float> values;
};

inline double noteFrequency (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

inline std::vector<float> slice (const std::vector<float>& x, double rate, double from, double to)
{
    const auto a = (size_t) std::llround (from * rate), b = std::min (x.size(), (size_t) std::llround (to * rate));
    return std::vector<float> (x.begin() + (long) a, x.begin() + (long) b);
}

// Mean frequency from the upward zero crossings (linearly interpolated) of a window.
inline double zeroCrossingFrequency (const std::vector<float>& x, double rate)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + (double) x[i - 1] / ((double) x[i - 1] - (double) x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++count;
        }
    return count < 2 ? 0.0 : (count - 1) * rate / (last - first);
}

// Magnitude of one frequency in a window (Hann-weighted, normalised so a sine of amplitude a gives a).
inline double partial (const std::vector<float>& x, double frequency, double rate)
{
    std::complex<double> sum;
    double weights = 0.0;
    const double w = -2.0 * M_PI * frequency / rate;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double hann = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) n / (double) x.size());
        sum += hann * (double) x[n] * std::polar (1.0, w * (double) n);
        weights += hann;
    }
    return 2.0 * std::abs (sum) / weights;
}

// The frequency of the strongest partial between lo and hi, to within step Hz: a grid ten times
// coarser first, then the step around its best point.
inline double strongestFrequency (const std::vector<float>& x, double rate, double lo, double hi, double step)
{
    const auto search = [&] (double from, double to, double by) {
        double best = from, bestMagnitude = -1.0;
        for (double f = from; f <= to; f += by)
            if (const double m = partial (x, f, rate); m > bestMagnitude)
            {
                bestMagnitude = m;
                best = f;
            }
        return best;
    };
    const double coarse = search (lo, hi, 10.0 * step);
    return search (coarse - 10.0 * step, coarse + 10.0 * step, step);
}

inline float peak (const std::vector<float>& x)
{
    float p = 0.0f;
    for (float s : x)
        p = std::max (p, std::abs (s));
    return p;
}

// Peak magnitude in each window of the given length.
inline std::vector<float> peakEnvelope (const std::vector<float>& x, size_t window)
{
    std::vector<float> env;
    for (size_t start = 0; start + window <= x.size(); start += window)
        env.push_back (peak (std::vector<float> (x.begin() + (long) start, x.begin() + (long) (start + window))));
    return env;
}

inline bool allZero (const Stereo& s)
{
    for (size_t i = 0; i < s.left.size(); ++i)
        if (s.left[i] != 0.0f || s.right[i] != 0.0f)
            return false;
    return true;
}

} // namespace kyvtest
