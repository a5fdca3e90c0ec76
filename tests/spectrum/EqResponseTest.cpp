// The analytic response curves on their own: neutral settings are flat, mix 0 is exactly 1, a bell
// has exactly its gain at its own frequency, design frequencies stop at 0.45 x rate, and model 14's
// curve meets the figures published for its defaults.
#include "editor/EqResponse.h"
#include "engine/EngineMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kyvspectrum;
using kyvtest::defaults;

namespace
{
double db (Complex r)
{
    return 20.0 * std::log10 (std::abs (r));
}

// Steps of 10 % give about seven points per octave. The grid ends at or below the design limit: at
// 44.1 kHz that is 19845 Hz, and the last point is near 19.1 kHz.
std::vector<double> logFrequencies (double rate)
{
    std::vector<double> f;
    for (double x = 20.0; x <= 0.45 * rate; x *= 1.1)
        f.push_back (x);
    return f;
}

// Every gain parameter at 0 dB, output 0 dB, mix 100 %.
std::vector<float> neutral (int id)
{
    // Gains are found by their unit, so frequencies, widths and the like keep their defaults. A
    // model without a mix parameter simply skips that step.
    auto v = defaults (id);
    const auto d = kyvsuite::describeModel (id);
    for (int k = 0; k < d.count; ++k)
    {
        // Held as strings because comparing the raw pointers with a literal would compare
        // addresses, not text.
        const std::string unit = d.params[k].unit;
        const std::string pid = d.params[k].id;
        if (unit == "dB")
            v[(size_t) k] = 0.0f;
        if (pid == "mix")
            v[(size_t) k] = 100.0f;
    }
    return v;
}
} // namespace

TEST (EqResponse, NeutralSettingsAreFlatExceptWhereAHighPassRemains)
{
    for (int id = 11; id <= 18; ++id)
    {
        const auto v = neutral (id);
        for (double rate : { 44100.0, 96000.0 })
            for (int curve = 0; curve < 2; ++curve)
                for (double f : logFrequencies (rate))
                {
                    const double m = db (computeResponse (id, v.data(), f, rate, nullptr, curve));
                    // These two models keep their high-pass with all gains at zero. The low end
                    // can therefore only be bounded from above, and flatness is checked just above
                    // 1 kHz, well clear of the corner.
                    if (id == 12 || id == 14)
                    {
                        EXPECT_LT (m, 1e-6) << id << " at " << f; // a high-pass never boosts at Q <= 0.707
                        if (f > 1000.0)
                            EXPECT_NEAR (m, 0.0, 0.01) << id << " at " << f;
                    }
                    else
                    {
                        EXPECT_NEAR (m, 0.0, 1e-9) << id << " curve " << curve << " at " << f;
                    }
                }
    }
    // The high-pass is still there at its lowest corner.
    EXPECT_LT (db (computeResponse (12, neutral (12).data(), 20.0, 48000.0, nullptr, 0)), -2.9);
}

TEST (EqResponse, MixZeroIsExactlyOneWhateverTheSections)
{
    struct Case
    {
        int id;
        // Position of the mix in the model's parameter table; it differs between models.
        int mixIndex;
    };
    for (auto [id, mixIndex] : { Case { 12, 7 }, Case { 13, 4 }, Case { 14, 5 }, Case { 17, 7 }, Case { 18, 7 } })
    {
        auto v = defaults (id);
        // The mix index is 4 or more in all the cases, so this loop does not touch it.
        for (int k = 0; k < 4; ++k)
            v[(size_t) k] = 9.0f; // gains and frequencies pushed to their limits by the designs anyway
        v[(size_t) mixIndex] = 0.0f;
        // Non-zero live gains make sure that the dynamic model's second curve also has something
        // for mix 0 to cancel.
        const float live[4] = { -12.0f, 6.0f, 3.0f, -3.0f };
        for (int curve = 0; curve < 2; ++curve)
            for (double f : logFrequencies (48000.0))
                EXPECT_EQ (computeResponse (id, v.data(), f, 48000.0, live, curve), Complex (1.0, 0.0)) << id;
    }
}

// At its centre a bell's magnitude equals its gain whatever the Q, which is why one tight
// tolerance serves all combinations. The highest frequency, 12 kHz, is below the lowest design
// limit of 19845 Hz, so no band is moved.
TEST (EqResponse, PeakHasExactlyItsGainAtItsOwnFrequency)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (double f : { 31.0, 1000.0, 12000.0 })
            for (double q : { 0.2, 0.7, 5.0, 20.0 })
                for (double g : { -18.0, -3.0, 6.5, 24.0 })
                {
                    Complex r { 1.0, 0.0 };
                    // Angle per sample: 1000 Hz at 48 kHz gives about 0.131 radians. The response
                    // is evaluated at z^-1 = cos w - j sin w, hence the negative sine.
                    const double w = 6.283185307179586 * f / rate;
                    multiplyBiquadResponse (r, FilterKind::Peak, f, q, g, { std::cos (w), -std::sin (w) }, rate);
                    EXPECT_NEAR (db (r), g, 1e-9) << f << " Hz, Q " << q << " at " << rate;
                }
}

TEST (EqResponse, DesignFrequencyStopsAtPoint45TimesTheRate)
{
    auto v = neutral (16);
    v[11] = 15.0f; // the 16 kHz band
    // The limit here is 0.45 x 44100 = 19845 Hz, so the band stays at 16 kHz. All other gains are
    // zero and cannot disturb the reading.
    EXPECT_NEAR (db (computeResponse (16, v.data(), 16000.0, 44100.0, nullptr, 0)), 15.0, 1e-9);
    // At 32 kHz the limit is 14400 Hz, so the band's full 15 dB must appear there instead.
    EXPECT_NEAR (db (computeResponse (16, v.data(), 14400.0, 32000.0, nullptr, 0)), 15.0, 1e-9);

    // A section asked for 30 kHz at 48 kHz is the one designed at 21.6 kHz.
    const Complex z { std::cos (1.0), -std::sin (1.0) };
    // Both sections are evaluated at one radian per sample, about 7.6 kHz at this rate. The
    // comparison is exact, so both requests must lead to the same design.
    Complex above { 1.0, 0.0 }, atLimit { 1.0, 0.0 };
    multiplyBiquadResponse (above, FilterKind::HighShelf, 30000.0, 0.7, 9.0, z, 48000.0);
    multiplyBiquadResponse (atLimit, FilterKind::HighShelf, 21600.0, 0.7, 9.0, z, 48000.0);
    EXPECT_EQ (above, atLimit);

    // An unknown kind leaves the response as it is.
    Complex unknown { 0.5, 0.25 };
    // The starting value is not 1, so a reset to a flat response would be noticed as well as a
    // multiplication.
    multiplyBiquadResponse (unknown, static_cast<FilterKind> (9), 1000.0, 1.0, 6.0, z, 48000.0);
    EXPECT_EQ (unknown, Complex (0.5, 0.25));
}

TEST (EqResponse, DynamicEqDrawsRangesOnCurveZeroAndLiveGainsOnCurveOne)
{
    auto v = defaults (17); // ranges -6 dB, mix 100 %
    const float resting[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    const float live[4] = { 0.0f, -9.0f, 0.0f, 0.0f };
    for (double f : logFrequencies (48000.0))
    {
        EXPECT_NEAR (db (computeResponse (17, v.data(), f, 48000.0, resting, 1)), 0.0, 1e-9);
        // Null live gains must read the same as four zeros.
        EXPECT_NEAR (db (computeResponse (17, v.data(), f, 48000.0, nullptr, 1)), 0.0, 1e-9);
    }
    // Only the second band, around 600 Hz, is active. The small tolerance leaves room for the 10 %
    // frequency grid playing no part here: the reading is taken at the band itself.
    EXPECT_NEAR (db (computeResponse (17, v.data(), 600.0, 48000.0, live, 1)), -9.0, 0.05);
    EXPECT_LT (db (computeResponse (17, v.data(), 600.0, 48000.0, live, 0)), -5.0);
}

// Curve 0 is the mid response and curve 1 the side. Readings at 40 Hz and 20 kHz lie far out on
// the shelves, so nearly the full 12 dB must show on one curve while the other stays close to
// zero.
TEST (EqResponse, MidSideCurvesFollowTheirOwnGains)
{
    auto v = neutral (18);
    v[0] = 12.0f;  // mid low
    v[3] = -12.0f; // side high
    EXPECT_GT (db (computeResponse (18, v.data(), 40.0, 48000.0, nullptr, 0)), 11.0);
    EXPECT_NEAR (db (computeResponse (18, v.data(), 40.0, 48000.0, nullptr, 1)), 0.0, 0.01);
    EXPECT_NEAR (db (computeResponse (18, v.data(), 20000.0, 48000.0, nullptr, 0)), 0.0, 0.2);
    EXPECT_LT (db (computeResponse (18, v.data(), 20000.0, 48000.0, nullptr, 1)), -11.0);
}

TEST (EqResponse, ResonantLowEndDefaultsMeetThePublishedFigures)
{
    const auto v = defaults (14);
    // The 25 Hz figure appears at two rates with the same expected value, so the low end must not
    // shift with the sample rate.
    const struct { double rate, f, expected; } points[] = {
        { 48000.0, 20.0, -2.43 }, { 48000.0, 25.0, -0.11 }, { 48000.0, 50.0, 2.17 },
        { 48000.0, 80.0, 1.46 },  { 48000.0, 1000.0, 0.005 }, { 44100.0, 25.0, -0.11 },
    };
    for (const auto& p : points)
        EXPECT_NEAR (db (computeResponse (14, v.data(), p.f, p.rate, nullptr, 0)), p.expected, 0.01) << p.f;
}

TEST (EqResponse, IdsOutsideTheEqualisersAreFlat)
{
    const float values[32] {};
    // 10 and 19 are the ids directly beside the equaliser range of 11 to 18, where an off-by-one
    // in the range check would show.
    for (int id : { 0, 10, 19, 20, 62 })
        EXPECT_EQ (computeResponse (id, values, 1000.0, 48000.0, nullptr, 0), Complex (1.0, 0.0));
}
