/*
 * Works out the complex frequency response of an equaliser model from its plain parameter values.
 * designResponseChain turns the values into biquad sections in series plus an output gain and a
 * dry/wet mix, and ResponseChain::at multiplies the sections' responses at one frequency, then
 * applies gain and mix. The parameter indices here follow the descriptor order, as do those in
 * buildEqNodes, so the two have to change together.
 */
#include "EqResponse.h"

#include "engines/dynamics/DynamicsBuildingBlocks.h"
#include "engines/dynamics/EqualiserBands.h"

#include <cmath>

namespace kyvspectrum
{

namespace
{
// The point on the unit circle for this frequency. At 12 kHz and a 48 kHz rate w is a quarter
// turn, giving about 0 - 1i; at 0 Hz the result is 1.
Complex zInverseAt (double frequency, double sampleRate) noexcept
{
    const double w = 6.283185307179586 * frequency / sampleRate;
    return { std::cos (w), -std::sin (w) };
}

// Coefficients are stored divided by a0, so the denominator's constant term is 1.
Complex sectionResponse (const BiquadSection& s, Complex z1) noexcept
{
    const Complex z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

// The same 32-bit gain the engine's output stage applies, widened afterwards.
double outputGainOf (float db) noexcept
{
    return static_cast<double> (kyvsuite::dbToGain (db));
}

// The product is taken in 32 bits and widened afterwards, as with the output gain; 25 percent
// gives about 0.25.
double mixOf (float percent) noexcept
{
    return static_cast<double> (0.01f * percent);
}

struct ChainBuilder
{
    ResponseChain chain;

    // Sections are designed on the spot, so the chain's sampleRate must be set before the first
    // add. The caller keeps within maxSections, which is 12; id 16 uses all of them.
    void add (FilterKind kind, double frequency, double q, double gainDb) noexcept
    {
        chain.sections[chain.sectionCount++].design (kind, frequency, q, gainDb, chain.sampleRate);
    }
};
} // namespace

void multiplyBiquadResponse (Complex& response, FilterKind kind, double frequency, double q, double gainDb,
                             Complex zInverse, double sampleRate) noexcept
{
    BiquadSection section;
    section.design (kind, frequency, q, gainDb, sampleRate);
    response *= sectionResponse (section, zInverse);
}

// The product starts at 1, so a chain without sections and with default gain and mix is flat. For
// a product of 2, gain 1 and mix 0.5 the result is 0.5 x 2 + 0.5 = 1.5.
Complex ResponseChain::at (double frequency) const noexcept
{
    const Complex z1 = zInverseAt (frequency, sampleRate);
    Complex r { 1.0, 0.0 };
    for (int i = 0; i < sectionCount; ++i)
        r *= sectionResponse (sections[i], z1);
    // The processor blends dry + m (wet - dry); for the response that is m G H + (1 - m).
    return mix * outputGain * r + (1.0 - mix);
}

ResponseChain designResponseChain (int modelId, const float* p, double sampleRate, const float* liveGains,
                                   int curve) noexcept
{
    ChainBuilder b;
    b.chain.sampleRate = sampleRate;
    auto& c = b.chain;

    switch (modelId)
    {
        // Cut amounts are negated, so p[1] = 4 gives a -4 dB shelf. With p[2] = 100 the boost sits
        // at 100 Hz and the cut at 180 Hz. The factors 1.8 and 1.3 must match the nodes in
        // buildEqNodes.
        case 11:
            b.add (FilterKind::LowShelf, p[2], 0.7, p[0]);
            b.add (FilterKind::LowShelf, p[2] * 1.8f, 0.55, -p[1]);
            b.add (FilterKind::Peak, p[5], p[6], p[3]);
            b.add (FilterKind::HighShelf, p[5] * 1.3f, 0.65, -p[4]);
            c.outputGain = outputGainOf (p[7]);
            break;
        case 12:
            b.add (FilterKind::HighPass, p[0], 0.707, 0.0);
            b.add (FilterKind::LowShelf, 110.0, 0.7, p[1]);
            b.add (FilterKind::Peak, p[2], p[4], p[3]);
            b.add (FilterKind::HighShelf, 9000.0, 0.7, p[5]);
            c.outputGain = outputGainOf (p[6]);
            c.mix = mixOf (p[7]);
            break;
        case 13:
            b.add (FilterKind::HighShelf, p[0], p[2], p[1]);
            c.outputGain = outputGainOf (p[3]);
            c.mix = mixOf (p[4]);
            break;
        case 14:
            b.add (FilterKind::HighPass, p[0], p[3], 0.0);
            b.add (FilterKind::LowShelf, p[1], 0.8, p[2]);
            c.outputGain = outputGainOf (p[4]);
            c.mix = mixOf (p[5]);
            break;
        // p[6] scales all six band frequencies and p[7] is their shared Q. Output gain and mix
        // stay at 1.
        case 15:
            for (int i = 0; i < 6; ++i)
                b.add (FilterKind::Peak, kyvsuite::scalvinBands[i] * p[6], p[7], p[i]);
            break;
        // Each band takes its Q from its own gain through dozmarQ, so it has no Q parameter.
        case 16:
            for (int i = 0; i < 12; ++i)
                b.add (FilterKind::Peak, kyvsuite::dozmarBands[i], kyvsuite::dozmarQ (p[i]), p[i]);
            c.outputGain = outputGainOf (p[12]);
            break;
        case 17:
            for (int i = 0; i < 4; ++i)
            {
                // Only the gains differ between the two curves; frequencies, Q and mix are shared,
                // so the peaks line up.
                const float gain = curve == 1 ? (liveGains != nullptr ? liveGains[i] : 0.0f) : p[i];
                b.add (FilterKind::Peak, kyvsuite::fennickBands[i] * p[4], p[5], gain);
            }
            c.mix = mixOf (p[7]);
            break;
        case 18:
        {
            const int offset = curve == 1 ? 2 : 0; // side gains follow the mid gains
            b.add (FilterKind::LowShelf, p[4], 0.7, p[0 + offset]);
            b.add (FilterKind::HighShelf, p[5], 0.7, p[1 + offset]);
            c.outputGain = outputGainOf (p[6]);
            c.mix = mixOf (p[7]);
            break;
        }
        default:
            break;
    }
    return c;
}

Complex computeResponse (int modelId, const float* values, double frequency, double sampleRate,
                         const float* liveGains, int curve) noexcept
{
    // Designs the whole chain again on each call, so a loop over many frequencies is better served
    // by one ResponseChain.
    return designResponseChain (modelId, values, sampleRate, liveGains, curve).at (frequency);
}

} // namespace kyvspectrum
