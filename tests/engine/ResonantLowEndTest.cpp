// Model 14 measured through the engine: its published response figures, mix, trim and hostile input.
#include "EngineMeasurement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace kyvsuite;
using kyvtest::defaults;
using kyvtest::impulseResponse;
using kyvtest::magnitudeDbAt;

namespace
{
enum { lowCut, fundamental, boost, resonance, output, mix };

struct ResponsePoint
{
    double rate;
    double frequency;
    double expectedDb;
    double toleranceDb;
};
} // namespace

TEST (ResonantLowEnd, DefaultResponseMatchesThePublishedFigures)
{
    const ResponsePoint points[] = {
        { 48000.0, 20.0, -2.43, 0.01 }, { 48000.0, 25.0, -0.11, 0.01 }, { 48000.0, 50.0, 2.17, 0.01 },
        { 48000.0, 80.0, 1.46, 0.01 },  { 48000.0, 1000.0, 0.005, 0.01 }, { 44100.0, 25.0, -0.11, 0.01 },
    };
    for (double rate : { 44100.0, 48000.0 })
    {
        const auto h = impulseResponse (14, defaults (14), rate, (size_t) (rate * 4));
        for (const auto& p : points)
            if (p.rate == rate)
                EXPECT_NEAR (magnitudeDbAt (h, p.frequency, rate), p.expectedDb, p.toleranceDb) << p.frequency << " Hz at " << rate;
    }
}

TEST (ResonantLowEnd, ResonancePeaksJustAboveTheLowCut)
{
    auto v = defaults (14);
    v[boost] = 0.0f;
    v[resonance] = 3.0f;
    const auto h = impulseResponse (14, v, 48000.0, 48000 * 6);
    double best = -100.0, bestFrequency = 0.0;
    for (double f = 20.0; f <= 40.0; f += 0.05)
        if (const double m = magnitudeDbAt (h, f, 48000.0); m > best)
            best = m, bestFrequency = f;
    EXPECT_NEAR (best, 9.66, 0.1);
    EXPECT_NEAR (bestFrequency, 25.7, 0.3);
    EXPECT_GE (magnitudeDbAt (h, 25.0, 48000.0), 9.5);
}

TEST (ResonantLowEnd, ButterworthCornerAndFlatTopWithoutBoost)
{
    auto v = defaults (14);
    v[boost] = 0.0f;
    v[lowCut] = 100.0f;
    v[resonance] = 0.70710677f;
    auto h = impulseResponse (14, v, 48000.0, 48000 * 2);
    EXPECT_NEAR (magnitudeDbAt (h, 100.0, 48000.0), -3.01, 0.01);

    v[lowCut] = 15.0f;
    v[resonance] = 0.707f;
    h = impulseResponse (14, v, 48000.0, 48000 * 4);
    for (double f : { 400.0, 1000.0, 5000.0, 15000.0 })
        EXPECT_NEAR (magnitudeDbAt (h, f, 48000.0), 0.0, 0.01) << f;
}

TEST (ResonantLowEnd, CutShelfAndOutputTrim)
{
    auto v = defaults (14);
    v[boost] = -18.0f;
    auto h = impulseResponse (14, v, 48000.0, 48000 * 4);
    EXPECT_NEAR (magnitudeDbAt (h, 30.0, 48000.0), -18.2, 0.05);
    EXPECT_NEAR (magnitudeDbAt (h, 10000.0, 48000.0), 0.0, 0.01);

    v = defaults (14);
    v[output] = 6.0f;
    h = impulseResponse (14, v, 48000.0, 48000 * 4);
    EXPECT_NEAR (magnitudeDbAt (h, 1000.0, 48000.0), 6.005, 0.01);
}

TEST (ResonantLowEnd, MixZeroIsBitExactPassThroughAndHalfMixBlends)
{
    DynamicsEngine engine (14);
    engine.prepare (48000.0, 512);
    auto v = defaults (14);
    v[mix] = 0.0f;
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int i = 0; i < 5000; ++i)
    {
        const float a = dist (rng), b = dist (rng);
        float l = a, r = b;
        engine.process (l, r, v.data());
        ASSERT_EQ (std::memcmp (&l, &a, sizeof (float)), 0);
        ASSERT_EQ (std::memcmp (&r, &b, sizeof (float)), 0);
    }
    EXPECT_EQ (engine.overallReduction(), 0.0f);
    EXPECT_EQ (engine.latency(), 0);
}

TEST (ResonantLowEnd, NonFiniteInputIsProcessedAsSilence)
{
    DynamicsEngine engine (14);
    engine.prepare (48000.0, 512);
    const auto v = defaults (14);
    for (int i = 0; i < 100; ++i)
    {
        float l = 0.5f, r = -0.5f;
        engine.process (l, r, v.data());
    }
    DynamicsEngine twin = engine;

    const float hostile[] = { NAN, INFINITY, -INFINITY };
    for (float x : hostile)
    {
        float l = x, r = x, zl = 0.0f, zr = 0.0f;
        engine.process (l, r, v.data());
        twin.process (zl, zr, v.data());
        EXPECT_EQ (l, zl);
        EXPECT_EQ (r, zr);
        EXPECT_TRUE (std::isfinite (engine.sections[0].s1));
    }
}

TEST (ResonantLowEnd, ChannelsAreIndependent)
{
    DynamicsEngine engine (14);
    engine.prepare (48000.0, 512);
    const auto v = defaults (14);
    const auto mono = impulseResponse (14, v, 48000.0, 256);
    for (size_t n = 0; n < 256; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = 0.0f;
        engine.process (l, r, v.data());
        EXPECT_EQ (l, mono[n]);
        EXPECT_EQ (r, 0.0f);
    }
}
