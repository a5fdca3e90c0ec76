/*
 * Turns filter parameters into the five normalised coefficients that tick() in the header runs on.
 * The frequency is reduced to the sine and cosine of its angle per sample, and the formulas work
 * from those two values, so design() can enter at the second step with cached ones. Nothing here
 * limits its input or touches the filter state.
 */
#include "BiquadSection.h"

#include <cmath>

namespace kyvsuite
{

void BiquadSection::computeCoefficients (FilterKind kind, double f, double q, double gainDb, double sampleRate) noexcept
{
    const double w0 = f * 6.283185307179586 / sampleRate;
    coefficientsFromTrig (kind, std::sin (w0), std::cos (w0), q, gainDb);
}

void BiquadSection::coefficientsFromTrig (FilterKind kind, double sn, double cs, double q, double gainDb) noexcept
{
    // Only the peak and the shelves read the gain; the others skip the power function.
    const bool usesGain = kind == FilterKind::Peak || kind == FilterKind::LowShelf || kind == FilterKind::HighShelf;
    // Dividing by 40 makes A the square root of the linear gain. The peak reaches A squared: +12
    // dB gives A = 1.995 and a centre gain of 3.98.
    const double A = usesGain ? std::pow (10.0, gainDb / 40.0) : 1.0;
    // Q divides here, so it must not be zero; design() passes at least 0.2.
    const double alpha = sn / (q + q);

    double nb0, nb1, nb2, na0, na1, na2;
    switch (kind)
    {
        case FilterKind::LowPass:
            nb0 = (1.0 - cs) * 0.5; nb1 = 1.0 - cs; nb2 = (1.0 - cs) * 0.5;
            na0 = alpha + 1.0; na1 = cs * -2.0; na2 = 1.0 - alpha;
            break;
        case FilterKind::HighPass:
            nb0 = (cs + 1.0) * 0.5; nb1 = -1.0 - cs; nb2 = (cs + 1.0) * 0.5;
            na0 = alpha + 1.0; na1 = cs * -2.0; na2 = 1.0 - alpha;
            break;
        case FilterKind::BandPass:
            nb0 = alpha; nb1 = 0.0; nb2 = -alpha;
            na0 = alpha + 1.0; na1 = cs * -2.0; na2 = 1.0 - alpha;
            break;
        case FilterKind::Peak:
            nb0 = A * alpha + 1.0; nb1 = cs * -2.0; nb2 = 1.0 - A * alpha;
            na0 = alpha / A + 1.0; na1 = cs * -2.0; na2 = 1.0 - alpha / A;
            break;
        case FilterKind::LowShelf:
        case FilterKind::HighShelf:
        {
            // The Q slot carries the shelf slope S.
            const double E = q < 0.25 ? 3.0 : (q > 1.0 ? 0.0 : 1.0 / q - 1.0);
            // E is held to 0 .. 3 because a slope above 1 would make it negative and could push
            // the inner root below zero.
            const double t = 2.0 * std::sqrt (A) * (std::sqrt ((1.0 / A + A) * E + 2.0) * (sn * 0.5));
            if (kind == FilterKind::LowShelf)
            {
                // The low shelf has gain A squared at DC and 1 at Nyquist; the high shelf below
                // flips the sign of the cosine terms and swaps those ends.
                nb0 = A * ((A + 1.0) - (A - 1.0) * cs + t);
                nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
                nb2 = A * ((A + 1.0) - (A - 1.0) * cs - t);
                na0 = (A + 1.0) + (A - 1.0) * cs + t;
                na1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
                na2 = (A + 1.0) + (A - 1.0) * cs - t;
            }
            else
            {
                nb0 = A * ((A + 1.0) + (A - 1.0) * cs + t);
                nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
                nb2 = A * ((A + 1.0) + (A - 1.0) * cs - t);
                na0 = (A + 1.0) - (A - 1.0) * cs + t;
                na1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
                na2 = (A + 1.0) - (A - 1.0) * cs - t;
            }
            break;
        }
        default:
            return; // unknown kind: coefficients stay as they are
    }

    // tick() has no a0 term, so everything is divided by it here.
    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}

} // namespace kyvsuite
