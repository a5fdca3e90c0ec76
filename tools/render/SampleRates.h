#pragma once

#include <cmath>
#include <sstream>
#include <string>

namespace kyvrender
{

// The rates at which every engine runs as asked: outside them the engines substitute a rate of
// their own (the time engine clamps to this range, the others take 44.1 or 48 kHz below 8 kHz),
// so delays, filters and pitches would come out wrong. The models are specified for this range.
inline constexpr double lowestSampleRate = 8000.0;
inline constexpr double highestSampleRate = 384000.0;

inline constexpr const char* supportedSampleRatesText = "the models run at 8000 to 384000 Hz";

inline bool isSupportedSampleRate (double rate) { return rate >= lowestSampleRate && rate <= highestSampleRate; }

// "is at 768000 Hz", or "has no usable sample rate" for a header's zero or non-number.
inline std::string describeSampleRate (double rate)
{
    if (! std::isfinite (rate) || rate <= 0.0)
        return "has no usable sample rate";
    std::ostringstream text;
    text << "is at " << rate << " Hz";
    return text.str();
}

} // namespace kyvrender
