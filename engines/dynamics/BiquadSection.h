#pragma once

#include <cmath>
#include <cstdint>

namespace kyvsuite
{

// Values are stored nowhere persistent, but the editor's response curves evaluate the same kinds.
enum class FilterKind : int32_t
{
    LowPass = 0,
    HighPass = 1,
    BandPass = 2, // constant 0 dB peak gain
    Peak = 3,
    LowShelf = 4,
    HighShelf = 5
};

// One second-order section in transposed direct form II, 64-bit throughout. The design inputs
// are cached so that a section whose parameters do not move never recomputes sin, cos or pow.
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
    // Reset values never match a real design, so the first use after a reset always designs.
    double designFrequency = -1.0;
    double designQ = -1.0;
    double designGain = -999.0;
    double designRate = -1.0;
    int32_t designKind = 0;
    // sin and cos of the last designed frequency: a design whose gain alone moves (a dynamic bell)
    // reuses them instead of recomputing the same values.
    double trigFrequency = -1.0;
    double trigRate = -1.0;
    double trigSin = 0.0;
    double trigCos = 1.0;

    // Frequency is limited to 5 Hz .. 0.45 x rate and Q (or shelf slope) to 0.2 .. 20 first.
    void design (FilterKind kind, double frequency, double q, double gainDb, double sampleRate) noexcept
    {
        const double f = limitFrequency (frequency, sampleRate);
        const double lq = limitQ (q);
        const auto k = static_cast<int32_t> (kind);
        if (k == designKind && f == designFrequency && lq == designQ && gainDb == designGain && sampleRate == designRate)
            return;
        designKind = k;
        designFrequency = f;
        designQ = lq;
        designGain = gainDb;
        designRate = sampleRate;
        if (! (f == trigFrequency && sampleRate == trigRate))
        {
            trigFrequency = f;
            trigRate = sampleRate;
            const double w0 = f * 6.283185307179586 / sampleRate;
            trigSin = std::sin (w0);
            trigCos = std::cos (w0);
        }
        coefficientsFromTrig (kind, trigSin, trigCos, lq, gainDb);
    }

    double tick (double x) noexcept
    {
        const double y = b0 * x + s1;
        const double n1 = b1 * x - a1 * y + s2;
        const double n2 = b2 * x - a2 * y;
        // Flushing keeps denormals out of the recursion once the input falls silent.
        // One test of the magnitude, kept as a branch: a state this small only happens in
        // silence, so the branch is predicted and stays off the recursion's critical path (a
        // select would lengthen it), and unlike a two-sided test it does not depend on the sign,
        // which noise flips at random.
        s1 = n1;
        s2 = n2;
        if (std::fabs (n1) < 1e-25)
        {
            s1 = 0.0;
            keepAsBranch();
        }
        if (std::fabs (n2) < 1e-25)
        {
            s2 = 0.0;
            keepAsBranch();
        }
        return y;
    }

    // An empty statement the compiler may not remove, so it cannot turn the branch into a select.
    static void keepAsBranch() noexcept
    {
#if defined(__GNUC__)
        asm volatile ("");
#endif
    }

    bool sameDesignAs (const BiquadSection& o) const noexcept
    {
        return designKind == o.designKind && designFrequency == o.designFrequency && designQ == o.designQ
            && designGain == o.designGain && designRate == o.designRate;
    }

    // Takes another section's coefficients and design cache; the filter state stays.
    void copyDesignFrom (const BiquadSection& o) noexcept
    {
        b0 = o.b0; b1 = o.b1; b2 = o.b2; a1 = o.a1; a2 = o.a2;
        designFrequency = o.designFrequency;
        designQ = o.designQ;
        designGain = o.designGain;
        designRate = o.designRate;
        designKind = o.designKind;
    }

    static double limitFrequency (double frequency, double sampleRate) noexcept
    {
        const double lower = frequency > 5.0 ? frequency : 5.0;
        const double upper = 0.45 * sampleRate;
        return upper < lower ? upper : lower;
    }

    static double limitQ (double q) noexcept
    {
        if (q < 0.2)
            return 0.2;
        return q < 20.0 ? q : 20.0;
    }

    // Unconditional design (no cache, no limits): coefficients of the given kind.
    void computeCoefficients (FilterKind kind, double f, double q, double gainDb, double sampleRate) noexcept;
    // The same, from sin and cos of the normalised frequency.
    void coefficientsFromTrig (FilterKind kind, double sn, double cs, double q, double gainDb) noexcept;
};

} // namespace kyvsuite
