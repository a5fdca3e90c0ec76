#include "Engine.h"
#include "ModelDescriptor.h"

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

// How long a model keeps sounding once its input (or its last note) stops: the time its
// response takes to fall 120 dB below where it started, worked out from the settings that set
// it (feedback, decay, delay times, release), never less than the fixed figure the host has
// always been given (30 s for the reverbs and echoes, 10 s for the instruments) and never more
// than a minute, past which hosts render silence for nothing. A feedback loop of gain g around
// a delay of T seconds loses -20 log10 g dB each pass, so it needs 120 / (-20 log10 g) passes.
namespace
{
constexpr double fallDb = 120.0;
constexpr double longestTail = 60.0;

double passesToFall (double loopGain) noexcept
{
    const double g = std::fabs (loopGain);
    return g > 0.0 ? fallDb / (-20.0 * std::log10 (std::min (g, 0.9999))) : 0.0;
}

// A loop around a delay of up to delaySeconds: the first pass plus the passes to fall.
double recirculation (double delaySeconds, double loopGain) noexcept
{
    return delaySeconds * (passesToFall (loopGain) + 1.0);
}

// A reverb whose decay parameter is its 60 dB time, behind a predelay, with lines up to spread seconds long.
double reverb (double decaySeconds, double predelayMs, double spread) noexcept
{
    return 2.0 * decaySeconds + predelayMs * 0.001 + spread;
}

// A chain of first-order all-passes of coefficient a (the phaser at its lowest frequency) rings
// as n^(stages - 1) a^n; the n where that falls 120 dB, by a few fixed-point steps.
double allPassRingSamples (int stages, double a) noexcept
{
    const double decay = -std::log (std::clamp (a, 1e-6, 0.999999));
    const double target = fallDb / 20.0 * std::log (10.0);
    double n = target / decay;
    for (int i = 0; i < 8; ++i)
        n = (target + (stages - 1) * std::log (std::max (n, 1.0))) / decay;
    return n;
}

double phaser (const float* p, double rate) noexcept
{
    const int stages = (int) std::lround (p[0]);
    const double lowest = std::clamp (p[4] * std::pow (2.0, -3.0 * p[2]), 20.0, 0.4 * rate);
    const double t = std::tan (M_PI * lowest / rate);
    const double a = (1.0 - t) / (1.0 + t);
    // Each pass round the feedback takes the chain's delay at low frequencies, (1 + a) / (1 - a) a stage.
    const double pass = stages * (1.0 + a) / (1.0 - a);
    return (allPassRingSamples (stages, a) + passesToFall (p[3]) * pass) / rate;
}

double effectTail (int id, const float* p, double rate) noexcept
{
    switch (id)
    {
        case 31: return reverb (p[1], p[2], 0.5);
        case 32: return reverb (p[0], p[2], 0.5);
        case 33: return reverb (p[1], 0.0, 0.5);
        case 34: return reverb (p[3], p[4], 0.5);
        case 35: return reverb (p[1], p[5], 0.5);
        case 40: return reverb (p[1], 0.0, 0.5) + recirculation (0.5, p[2]); // the shimmer re-enters the tank
        case 36: return recirculation ((p[0] + 2.0 * p[2] * p[4]) * 0.001, p[1]) + 0.1;
        case 37: return recirculation (p[0] * 0.001, p[1]) + 0.1;
        case 38: return recirculation (std::max (p[0], p[1]) * 0.001, p[2]) + 0.1;
        case 39:
        {
            // The taps share the gain 1 / (1 + the sum of their sizes), and the loop hears their
            // sum through a pan law that passes at most 0.7072 of it.
            const double taps = std::fabs (p[1]) + std::fabs (p[4]) + std::fabs (p[7]) + std::fabs (p[10]);
            const double loopGain = p[12] * 0.7072 * taps / (1.0 + taps);
            return recirculation (std::max ({ p[0], p[3], p[6], p[9] }) * 0.001, loopGain) + 0.1;
        }
        case 41: return (p[4] + p[1]) * 0.001 + 0.01;
        case 42: return recirculation ((12.0 + 11.0 + std::fabs (p[0]) + p[1]) * 0.001, p[2]) + 0.01;
        case 43: return phaser (p, rate);
        case 44: return 0.05;
        case 47: return (p[1] + p[3]) * 0.001 + 0.3;
        case 48: return 0.01;
        case 53: return 2048.0 / rate + 0.15; // the longest response and the room's delay
        default: return 0.0;
    }
}

double instrumentTail (int id, const float* p) noexcept
{
    if (id == 61)
    {
        // A drum sounds until 15 of its decay times, which its tail setting stretches.
        const double d = ((double) p[4] + 0.5) * p[2];
        return std::max (15.0 * d, 0.1);
    }
    // The release multiplies the level by exp (-9 / (release x rate)) each sample: 78 dB per release time.
    return fallDb / (9.0 * 20.0 / std::log (10.0)) * p[4] + 0.5;
}
} // namespace

double tailLengthSeconds (int modelId, double sampleRate, const float* values) noexcept
{
    const auto d = describeModel (modelId);
    float minimums[maxParameters], maximums[maxParameters], defaults[maxParameters], p[maxParameters] {};
    for (int k = 0; k < d.count; ++k)
    {
        minimums[k] = d.params[k].minimum;
        maximums[k] = d.params[k].maximum;
        defaults[k] = d.params[k].defaultValue;
    }
    clampToRanges (values, minimums, maximums, defaults, d.count, p);
    const double rate = std::isfinite (sampleRate) ? std::clamp (sampleRate, 8000.0, 384000.0) : 48000.0;

    double tail = 0.0;
    double floor = 0.0;
    if (isInstrumentId (modelId))
    {
        if (modelId <= 62)
            tail = instrumentTail (modelId, p);
        floor = 10.0;
    }
    else
    {
        tail = effectTail (modelId, p, rate);
        if (modelId >= 31 && modelId <= 40)
            floor = 30.0;
    }
    return std::min (std::max (tail, floor), longestTail);
}

} // namespace kyvsuite
