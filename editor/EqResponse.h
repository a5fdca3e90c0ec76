#pragma once

// Analytic frequency response of the equaliser models' filter chains, for the spectrum view's
// curves. Plain C++: it designs the engine's own BiquadSection and evaluates its coefficients,
// so a curve can never drift from what the engine plays.
#include "engines/dynamics/BiquadSection.h"

#include <complex>

namespace kyvspectrum
{

using Complex = std::complex<double>;
using kyvsuite::BiquadSection;
using kyvsuite::FilterKind;

// Multiplies response by one section's response at z^-1 (frequency and Q are limited as the engine
// limits them; the shelves read their slope from q). A kind outside the six designs contributes 1.
void multiplyBiquadResponse (Complex& response, FilterKind kind, double frequency, double q, double gainDb,
                             Complex zInverse, double sampleRate) noexcept;

// One model's chain designed once for a set of values, then evaluated at any number of frequencies.
// Evaluating it gives exactly what computeResponse gives for the same arguments.
struct ResponseChain
{
    static constexpr int maxSections = 12;

    BiquadSection sections[maxSections] {};
    int sectionCount = 0;
    double outputGain = 1.0;
    double mix = 1.0;
    double sampleRate = 48000.0;

    Complex at (double frequency) const noexcept;
};

// values: the descriptor's plain values in descriptor order. liveGains: the dynamic equaliser's four
// band gains in dB (read for curve 1 of id 17 only; null reads as 0 dB). curve: 0, or 1 for the
// second curve of ids 17 and 18. Ids outside 11 to 18 give a flat chain.
ResponseChain designResponseChain (int modelId, const float* values, double sampleRate, const float* liveGains,
                                   int curve) noexcept;

Complex computeResponse (int modelId, const float* values, double frequency, double sampleRate,
                         const float* liveGains, int curve) noexcept;

} // namespace kyvspectrum
