// The six section designs, their limits and the design cache.
#include "engines/dynamics/BiquadSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace kyvsuite;

namespace
{
// Evaluates the transfer function on the unit circle from the coefficients alone, so it neither
// needs nor changes the filter states. The denominator starts with 1 because the section stores no
// separate a0.
double magnitudeDb (const BiquadSection& s, double f, double rate)
{
    // This is one sample of delay at frequency f: a phase turn of -2 pi f / rate. Its square below
    // is the delay of two samples.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * f / rate);
    const auto z2 = z1 * z1;
    const auto h = (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    return 20.0 * std::log10 (std::abs (h));
}

// Starts from a new section each time, so no cached design can stand in for the one requested.
BiquadSection designed (FilterKind kind, double f, double q, double g, double rate = 48000.0)
{
    BiquadSection s;
    s.design (kind, f, q, g, rate);
    return s;
}
} // namespace

TEST (BiquadSection, PeakHasExactlyItsGainAtTheDesignFrequency)
{
    for (double g : { -15.0, -3.0, 6.0, 18.0 })
        for (double f : { 60.0, 1000.0, 12000.0 })
            EXPECT_NEAR (magnitudeDb (designed (FilterKind::Peak, f, 1.4, g), f, 48000.0), g, 1e-9);
}

TEST (BiquadSection, BandPassIsUnityAtItsCentre)
{
    EXPECT_NEAR (magnitudeDb (designed (FilterKind::BandPass, 2500.0, 3.0, 0.0), 2500.0, 48000.0), 0.0, 1e-9);
}

TEST (BiquadSection, PassFiltersAreMinus3dBAtAButterworthCorner)
{
    // With Q = 1 / sqrt(2) the gain at the corner is also 1 / sqrt(2), and 20 * log10 of that is
    // -3.0103 dB.
    EXPECT_NEAR (magnitudeDb (designed (FilterKind::LowPass, 1000.0, 0.7071067811865476, 0.0), 1000.0, 48000.0), -3.0103, 1e-3);
    EXPECT_NEAR (magnitudeDb (designed (FilterKind::HighPass, 1000.0, 0.7071067811865476, 0.0), 1000.0, 48000.0), -3.0103, 1e-3);
}

TEST (BiquadSection, ShelvesReachTheirGainFarFromTheCorner)
{
    // A shelf only approaches its gain, so it is measured far out on both sides: 10 Hz is a
    // twentieth of the corner and 15000 Hz is 75 times above it. The tolerances cover what
    // remains.
    EXPECT_NEAR (magnitudeDb (designed (FilterKind::LowShelf, 200.0, 0.8, 9.0), 10.0, 48000.0), 9.0, 0.02);
    EXPECT_NEAR (magnitudeDb (designed (FilterKind::LowShelf, 200.0, 0.8, 9.0), 15000.0, 48000.0), 0.0, 0.02);
    EXPECT_NEAR (magnitudeDb (designed (FilterKind::HighShelf, 2000.0, 1.0, -6.0), 20000.0, 48000.0), -6.0, 0.05);
    EXPECT_NEAR (magnitudeDb (designed (FilterKind::HighShelf, 2000.0, 1.0, -6.0), 20.0, 48000.0), 0.0, 0.01);
}

TEST (BiquadSection, DesignInputsAreLimited)
{
    // The upper limit is 0.45 of the rate, 0.45 * 48000 = 21600, which stays below half the rate.
    // The stored design values are the limited ones, not those passed in.
    auto s = designed (FilterKind::Peak, 30000.0, 0.1, 3.0);
    EXPECT_DOUBLE_EQ (s.designFrequency, 21600.0);
    EXPECT_DOUBLE_EQ (s.designQ, 0.2);
    s = designed (FilterKind::Peak, 1.0, 50.0, 3.0);
    EXPECT_DOUBLE_EQ (s.designFrequency, 5.0);
    EXPECT_DOUBLE_EQ (s.designQ, 20.0);

    // A shelf slope above 1 is the E = 0 shelf, one below 0.25 the E = 3 shelf.
    const auto steep = designed (FilterKind::LowShelf, 300.0, 2.0, 6.0);
    // With E = 1/S - 1, slope 2 would give -0.5 and slope 0.1 would give 9; both are held to the
    // range 0 to 3. The reference sections get the limiting slope directly through
    // computeCoefficients.
    BiquadSection slopeOne;
    slopeOne.computeCoefficients (FilterKind::LowShelf, 300.0, 1.0, 6.0, 48000.0);
    EXPECT_DOUBLE_EQ (steep.b0, slopeOne.b0);
    EXPECT_DOUBLE_EQ (steep.a2, slopeOne.a2);
    const auto shallow = designed (FilterKind::LowShelf, 300.0, 0.1, 6.0);
    BiquadSection slopeThird; // E = 1/S - 1 = 3 at S = 0.25
    slopeThird.computeCoefficients (FilterKind::LowShelf, 300.0, 0.25, 6.0, 48000.0);
    EXPECT_DOUBLE_EQ (shallow.b0, slopeThird.b0);
    EXPECT_DOUBLE_EQ (shallow.a1, slopeThird.a1);
}

TEST (BiquadSection, CacheSkipsIdenticalDesignsAndStatesSurviveRedesign)
{
    BiquadSection s;
    s.design (FilterKind::Peak, 1000.0, 1.0, 6.0, 48000.0);
    // Gives the states a value other than zero, so that the later comparison can notice a reset.
    s.tick (1.0);
    const double stateBefore = s.s1;
    s.b0 = 123.0; // a repeated identical design must not touch the coefficients
    s.design (FilterKind::Peak, 1000.0, 1.0, 6.0, 48000.0);
    EXPECT_EQ (s.b0, 123.0);
    // A change in a single argument, here the gain, is enough to compute new coefficients, while
    // the running state stays and the audio carries on.
    s.design (FilterKind::Peak, 1000.0, 1.0, 6.5, 48000.0);
    EXPECT_NE (s.b0, 123.0);
    EXPECT_EQ (s.s1, stateBefore);

    // An unknown kind updates the cache but leaves the coefficients.
    const double b0 = s.b0;
    // The frequency changes as well, so the cache cannot match and the call really reaches the
    // choice of kind.
    s.design (static_cast<FilterKind> (9), 500.0, 1.0, 0.0, 48000.0);
    EXPECT_EQ (s.b0, b0);
}

TEST (BiquadSection, TinyStatesAreFlushedToZero)
{
    auto s = designed (FilterKind::LowPass, 100.0, 0.707, 0.0);
    s.tick (1.0);
    // About four seconds of silence. The decaying tail must end at exactly zero rather than linger
    // as subnormal numbers, which many processors handle slowly.
    for (int i = 0; i < 200000; ++i)
        s.tick (0.0);
    EXPECT_EQ (s.s1, 0.0);
    EXPECT_EQ (s.s2, 0.0);
}
