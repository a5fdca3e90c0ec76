#pragma once

#include <cmath>

namespace kyvsuite
{

// One-pole follower coefficient in (-1, 0); follow() moves e toward level by 1 - exp(-1/(r t)) per sample.
inline float timeCoefficient (float milliseconds, double sampleRate) noexcept
{
    const double t = milliseconds < 0.001f ? 0.001 : static_cast<double> (milliseconds);
    return static_cast<float> (std::expm1 (-1.0 / (sampleRate * t * 0.001)));
}

inline float follow (float envelope, float level, float coefficient) noexcept
{
    return envelope - coefficient * (level - envelope);
}

inline float flushTiny (float x) noexcept
{
    return (x < 1e-25f && x > -1e-25f) ? 0.0f : x;
}

// Levels are floored at 1e-12 (-240 dB) before the logarithm.
inline float levelDb (float x) noexcept
{
    return 20.0f * std::log10 (x > 1e-12f ? x : 1e-12f);
}

inline float dbToGain (float db) noexcept
{
    return std::pow (10.0f, 0.05f * db);
}

// dbToGain for a value that rarely changes: the power function runs only when the input does.
struct CachedGain
{
    float db = NAN;
    float gain = 1.0f;

    float operator() (float newDb) noexcept
    {
        if (! (newDb == db))
        {
            db = newDb;
            gain = dbToGain (newDb);
        }
        return gain;
    }
};

// timeCoefficient for a time and rate that rarely change: expm1 runs only when either does.
struct CachedCoefficient
{
    float milliseconds = NAN;
    double rate = 0.0;
    float coefficient = 0.0f;

    float operator() (float newMilliseconds, double newRate) noexcept
    {
        if (! (newMilliseconds == milliseconds && newRate == rate))
        {
            milliseconds = newMilliseconds;
            rate = newRate;
            coefficient = timeCoefficient (newMilliseconds, newRate);
        }
        return coefficient;
    }
};

// Soft-knee gain computer: over = level dB - threshold, slope = 1 - 1/ratio, width W in dB.
inline float kneeReduction (float over, float slope, float width) noexcept
{
    if (width <= 0.0f)
        return slope * (over > 0.0f ? over : 0.0f);
    const float half = width * 0.5f;
    if (over <= -half)
        return slope * 0.0f;
    if (over < half)
        return slope * (over + half) * (over + half) / (2.0f * width);
    return slope * over;
}

} // namespace kyvsuite
