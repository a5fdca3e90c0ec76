#pragma once

// Blocks the time and space models are built from: the delay line with its fractional read and
// Schroeder all-pass, the one-pole low-pass step, the decay gain of a loop, phase accumulators,
// the two-tap grain reader and the mid/side width and balance stages. Plain functions and one
// small struct, so a model reads as the chain of blocks it is.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

// In a namespace of their own: other engines keep helpers of the same names.
namespace kyvsuite::timeblocks
{

// Stored states must stay finite: one infinity in a feedback loop turns into NaN on the next pass
// and silences the line until the next prepare. Samples near the float maximum can produce one.
inline float finiteOrZero (float x) noexcept
{
    return std::fabs (x) <= 3.40282347e38f ? x : 0.0f;
}

// A one-pole state below 1e-25 in magnitude is stored as exactly 0; a non-finite one as 0 too.
inline float flushState (float y) noexcept
{
    const float a = std::fabs (y);
    return (a >= 1e-25f && a <= 3.40282347e38f) ? y : 0.0f;
}

struct DelayLine
{
    std::vector<float> buffer;
    int32_t writeIndex = 0;

    // Prepare only: the one place a line allocates.
    void resize (int32_t length)
    {
        buffer.assign ((size_t) length, 0.0f);
        writeIndex = 0;
    }

    int32_t length() const noexcept { return (int32_t) buffer.size(); }

    void write (float x) noexcept
    {
        buffer[(size_t) writeIndex] = finiteOrZero (x);
        if (++writeIndex == length())
            writeIndex = 0;
    }

    // Where a fractional read lands: the sample index, its successor and the share of the way to it.
    struct ReadPoint
    {
        int32_t index, next;
        float frac;

        bool operator== (const ReadPoint& other) const noexcept
        {
            uint32_t a, b;
            std::memcpy (&a, &frac, sizeof a);
            std::memcpy (&b, &other.frac, sizeof b);
            return index == other.index && a == b;
        }
    };

    // The sample written `delay` frames ago when read before this frame's write, delay - 1 frames
    // ago when read after it; linear interpolation between neighbours for a fractional delay.
    // The delay is limited to 1 .. N - 2 so that no read leaves the buffer.
    float read (double delay) const noexcept { return at (locate (delay)); }

    // Every step from the delay to the read point is monotonic in the delay (for a fixed write
    // index, between the wrap branches), which the modulated reads below rely on.
    ReadPoint locate (double delay) const noexcept { return locateFrom (writeIndex, delay); }

    // The same with the write index at `from`.
    ReadPoint locateFrom (int32_t from, double delay) const noexcept
    {
        const int32_t n = length();
        const double maximum = (double) (n - 2);
        if (! (delay >= 1.0)) delay = 1.0; // also NaN
        if (delay > maximum) delay = maximum;
        double p = (double) from - delay;
        if (p < 0.0)
            p += (double) n;
        auto i = (int32_t) p;
        // w - D a hair below zero plus N rounds to N itself.
        if (i >= n)
        {
            i -= n;
            p -= (double) n;
        }
        const auto frac = (float) (p - (double) i);
        return { i, i + 1 == n ? 0 : i + 1, frac };
    }

    float at (const ReadPoint& r) const noexcept
    {
        const float a = buffer[(size_t) r.index];
        return a + r.frac * (buffer[(size_t) r.next] - a);
    }

    // A read at one delay that never changes lands the same distance behind the write index with
    // the same fraction, whatever the write index, on almost every line: a fixed tap keeps that
    // distance and fraction once they have been checked for every write index.
    struct FixedTap
    {
        double delay = (double) NAN; // matches no delay: read as usual
        int32_t behind = 0;
        float frac = 0.0f;
    };

    // Prepare only (it checks every write index). A delay that fails the check gets a tap that
    // matches no delay.
    FixedTap fixTap (double delay) const noexcept
    {
        const int32_t n = length();
        const ReadPoint first = locateFrom (0, delay);
        FixedTap fixed { delay, n - first.index, first.frac };
        if (fixed.behind == n)
            fixed.behind = 0;
        for (int32_t w = 0; w < n; ++w)
            if (! (locateFrom (w, delay) == tapPoint (fixed, w)))
                return {};
        return fixed;
    }

    ReadPoint tapPoint (const FixedTap& t, int32_t w) const noexcept
    {
        const int32_t n = length();
        int32_t i = w - t.behind;
        if (i < 0)
            i += n;
        return { i, i + 1 == n ? 0 : i + 1, t.frac };
    }

    // read (delay), through the tap when it was fixed on this very delay.
    float read (double delay, const FixedTap& t) const noexcept
    {
        return at (delay == t.delay ? tapPoint (t, writeIndex) : locate (delay));
    }

    // Schroeder all-pass on this line: unity gain at every frequency, dispersion set by g.
    float allPass (float in, double delay, float g, const FixedTap& t) noexcept
    {
        const float r = read (delay, t);
        const float out = r - g * in;
        write (in + g * out);
        return out;
    }

    float allPass (float in, double delay, float g) noexcept { return allPass (in, delay, g, FixedTap {}); }
};

// The read points of delays[k] + std::sin (angles[k]) * swing on lines[k], for k below count.
inline void locateModulatedPlain (const DelayLine* lines, const double* delays, const double* angles, double swing,
                                  DelayLine::ReadPoint* points, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        points[k] = lines[k].locate (delays[k] + std::sin (angles[k]) * swing);
}

// The same read points, found faster where the processor allows (count a multiple of 4 there).
using ModulatedLocator = void (*) (const DelayLine*, const double*, const double*, double, DelayLine::ReadPoint*, int) noexcept;
ModulatedLocator fastestModulatedLocator() noexcept;

// sin (x) within 2^-50 for 0 <= x < 16, in lanes of 4 (count a multiple of 4), where the fast
// locator runs; false and nothing written elsewhere. Only the bracket the locator relies on.
bool nearSines (const double* x, double* sines, int count) noexcept;

inline double millisecondsToSamples (double ms, double sampleRate) noexcept
{
    return ms * 0.001 * sampleRate;
}

// 1 - a of the one-pole low-pass at f: the share of the distance to the input covered per sample.
// Frequencies above 0.45 of the rate are limited there; there is no lower limit.
inline float onePoleStep (double frequency, double sampleRate) noexcept
{
    const double f = frequency < 0.45 * sampleRate ? frequency : 0.45 * sampleRate;
    return (float) (1.0 - std::exp (-2.0 * M_PI * f / sampleRate));
}

// One step of the one-pole low-pass on state y; returns the new state.
inline float lowPass (float& y, float x, float step) noexcept
{
    y = flushState (y + step * (x - y));
    return y;
}

// The gain that makes a loop of `delay` samples fall by 60 dB in `seconds`, never above 0.9995
// so that every loop stays stable whatever the decay and size.
inline float decayGain (double delay, double seconds, double sampleRate) noexcept
{
    const double g = std::pow (10.0, -3.0 * delay / (seconds * sampleRate));
    return (float) (g < 0.9995 ? g : 0.9995);
}

inline double fractionalPart (double x) noexcept
{
    return x - std::floor (x);
}

// Advances a phase in cycles by f / rate and keeps it in [0, 1); returns the new phase.
inline double advancePhase (double& phase, double frequency, double sampleRate) noexcept
{
    phase = fractionalPart (phase + frequency / sampleRate);
    return phase;
}

// Pitch shifting by a moving delay: two taps half a window apart, each faded out as its delay
// jumps back. A phase advancing by (1 - ratio) / window per frame shifts the pitch by the ratio.
inline float grainRead (const DelayLine& line, double phase, double window, double baseDelay) noexcept
{
    const double other = fractionalPart (phase + 0.5);
    const float w = (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * phase));
    return line.read (phase * window + baseDelay) * w + line.read (other * window + baseDelay) * (1.0f - w);
}

inline void widthStage (float& left, float& right, float width) noexcept
{
    const float mid = (left + right) * 0.5f;
    const float side = width * (left - right) * 0.5f;
    left = mid + side;
    right = mid - side;
}

// A positive balance turns the left channel down, a negative one the right.
inline void balanceStage (float& left, float& right, float balance) noexcept
{
    if (balance > 0.0f)
        left *= 1.0f - balance;
    else if (balance < 0.0f)
        right *= 1.0f + balance;
}

// The frequency ratio of a shift in semitones.
inline double semitoneRatio (double semitones) noexcept
{
    return std::pow (2.0, semitones / 12.0);
}

// The share of the distance to its target that a glide with a time constant of `samples` covers per sample.
inline double glideStep (double samples) noexcept
{
    return 1.0 - std::exp (-1.0 / samples);
}

inline double decibelGain (double db) noexcept
{
    return std::pow (10.0, db / 20.0);
}

// The frequency ratio of a detune in cents.
inline double centsRatio (double cents) noexcept
{
    return std::pow (2.0, cents / 1200.0);
}

// A coefficient function remembered for its last inputs: it runs again only when an input (or
// the rate) changes, so the result is always the very value the function would return, without an
// exp or pow per frame while the controls rest. A NaN input never matches, so it is always computed.
template <auto function, typename... Inputs>
struct Remembered
{
    std::tuple<Inputs...> last {};
    decltype (function (Inputs {}...)) value {};
    bool valid = false;

    auto operator() (Inputs... inputs) noexcept
    {
        const std::tuple<Inputs...> now { inputs... };
        if (! (valid && now == last))
        {
            last = now;
            value = function (inputs...);
            valid = true;
        }
        return value;
    }
};

using CachedDecayGain = Remembered<decayGain, double, double, double>;
using CachedOnePoleStep = Remembered<onePoleStep, double, double>;
using CachedPitchRatio = Remembered<semitoneRatio, double>;

} // namespace kyvsuite::timeblocks
