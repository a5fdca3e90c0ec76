#pragma once

#include <cmath>

namespace kyvsuite
{

// Every effect engine takes its input samples through boundedInput: a sample that is not finite
// becomes 0, and a finite one is held within +-inputCeiling.
//
// The ceiling is +80 dBFS, ten thousand times full scale: no converter, file or mix bus delivers a
// signal there, so ordinary audio passes bit for bit. What it stops is a stray sample near the
// float maximum (a bad plug-in upstream, a corrupt file) reaching the models: squared or summed it
// overflows to infinity, infinity minus infinity turns a state NaN for good, and a detector that
// heard 3e38 takes minutes to release from it. Within the ceiling every gain stage, square and
// feedback loop of the models stays finite.
constexpr float inputCeiling = 1.0e4f;

// The loudest level a detector hears: +24 dBFS, sixteen times full scale. Followers release
// exponentially, so the time they take to come back grows with the logarithm of the overshoot;
// from this ceiling a few hundred milliseconds of release bring any of them back to the programme
// within a second, where a click at the input ceiling would hold them down for seconds. A level
// 24 dB over full scale is not heard in ordinary audio, so nothing else changes.
constexpr float detectorCeiling = 15.848932f;

inline float heardLevel (float level) noexcept { return level < detectorCeiling ? level : detectorCeiling; }

inline float boundedInput (float x) noexcept
{
    if (std::fabs (x) <= inputCeiling)
        return x;
    return std::isnan (x) || std::isinf (x) ? 0.0f : (x > 0.0f ? inputCeiling : -inputCeiling);
}

} // namespace kyvsuite
