// Ids 6 to 8: the transient shaper's weights and floor, the gate's expansion depth, hysteresis and
// hold, and the de-esser's band split and reduction.
#include "DynamicsDriver.h"

#include <gtest/gtest.h>

#include <random>

using namespace kyvsuite;
using kyvtest::dbOf;
using kyvtest::Driver;
using kyvtest::gainOf;

TEST (Stavrik, NeutralSettingsPassAnyInputUnchanged)
{
    Driver d (6, 48000.0, { { 0, 0.0f }, { 1, 0.0f } });
    std::mt19937 random (4);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int n = 0; n < 24000; ++n)
    {
        const float scale = (n / 3000) % 2 ? 1.0f : 0.001f; // bursts and quiet passages
        const float l = scale * noise (random), r = scale * noise (random);
        ASSERT_EQ (d.frame (l, r), l);
        ASSERT_EQ (d.lastRight, r);
    }
    EXPECT_EQ (d.reduction(), 0.0f);
}

TEST (Stavrik, AttackBoostsOnlyTheOnsetOfAStep)
{
    Driver d (6, 48000.0, { { 0, 6.0f }, { 1, 0.0f } });
    d.hold (0.0f, 100);
    const float x = 0.25f;
    float early = 0.0f;
    for (int n = 0; n < 48; ++n)
        early = std::max (early, d.frame (x) / x);
    EXPECT_GT (dbOf (early), 3.0f);
    EXPECT_EQ (d.reduction(), 0.0f); // a boost is no reduction
    EXPECT_NEAR (dbOf (d.hold (x, 48000) / x), 0.0f, 1e-3f);
}

TEST (Stavrik, SustainCutActsOnTailsOnlyAboveTheFloor)
{
    Driver d (6, 48000.0, { { 0, 0.0f }, { 1, -18.0f } });
    d.hold (0.5f, 9600);
    const float tail = 1e-4f; // -80 dB, far below the -42.5 dB floor
    d.hold (tail, 1440);      // 30 ms into the tail the slow follower is still high
    EXPECT_GT (d.reduction(), 3.0f);
    const float late = d.hold (tail, 96000);
    EXPECT_LT (d.reduction(), 0.01f);
    EXPECT_NEAR (late, tail, 1e-3f * tail);
}

TEST (Sarnet, ClosedGateExpandsByRatioMinusOneUpToTheRange)
{
    struct Case { float levelDb; float range; float ratio; float expected; };
    const Case cases[] = {
        { -45.0f, 60.0f, 8.0f, 35.0f },  // 5 dB below: 7 dB per dB
        { -50.0f, 60.0f, 8.0f, 60.0f },  // 70 dB asked, capped at the range
        { -50.0f, 0.0f, 8.0f, 0.0f },    // range 0 never attenuates
        { -50.0f, 60.0f, 1.0f, 0.0f },   // ratio 1: closed is 0 dB
        { -30.0f, 60.0f, 8.0f, 0.0f },   // above the threshold: open
    };
    for (const auto& c : cases)
    {
        Driver d (7, 48000.0, { { 0, -40.0f }, { 1, c.range }, { 5, 0.0f }, { 6, c.ratio } });
        const float x = gainOf (c.levelDb);
        const float y = d.hold (x, 96000);
        EXPECT_NEAR (d.reduction(), c.expected, 0.01f) << c.levelDb << " " << c.range << " " << c.ratio;
        EXPECT_NEAR (dbOf (y / x), -c.expected, 0.01f);
    }
}

TEST (Sarnet, HysteresisKeepsAnOpenGateOpenButDoesNotOpenAClosedOne)
{
    const float inBand = gainOf (-43.0); // between threshold - hysteresis (-46) and the threshold (-40)
    Driver open (7, 48000.0, { { 0, -40.0f }, { 2, 0.0f }, { 5, 6.0f } });
    open.hold (gainOf (-30.0), 4800);
    // The detector's first frames see the gate closed, so the gain comes back to just below 1.
    EXPECT_NEAR (open.hold (inBand, 240000), inBand, 1e-5f * inBand);
    EXPECT_LT (open.reduction(), 1e-3f);

    Driver closed (7, 48000.0, { { 0, -40.0f }, { 2, 0.0f }, { 5, 6.0f } });
    closed.hold (inBand, 96000);
    EXPECT_NEAR (closed.reduction(), 21.0f, 0.01f);
}

TEST (Sarnet, HoldDelaysTheCloseByExactlyTheHoldTime)
{
    auto closingFrame = [] (float holdMs)
    {
        Driver d (7, 48000.0, { { 0, -40.0f }, { 2, holdMs }, { 5, 0.0f } });
        const float loud = gainOf (-30.0), quiet = gainOf (-60.0);
        d.hold (loud, 4800);
        for (int n = 0; n < 48000; ++n)
        {
            d.frame (quiet);
            if (! d.engine.gateOpen)
                return n;
        }
        return -1;
    };
    const int immediate = closingFrame (0.0f);
    ASSERT_GT (immediate, 0);
    EXPECT_EQ (closingFrame (50.0f) - immediate, 2400);
    EXPECT_EQ (closingFrame (12.34f) - immediate, 592); // 12.34 ms x 48 kHz, truncated
}

TEST (Whisra, ListenPlaysTheBandAroundTheFrequencyAlone)
{
    // Two octaves below, a Q 1 band-pass on the bilinear-warped frequency axis.
    const double x = std::tan (M_PI * 1500.0 / 48000.0) / std::tan (M_PI * 6000.0 / 48000.0);
    struct Case { double frequency; float expectedDb; };
    for (const auto& c : { Case { 6000.0, 0.0f }, Case { 1500.0, dbOf (1.0 / std::sqrt (1.0 + (x - 1.0 / x) * (x - 1.0 / x))) } })
    {
        Driver d (8, 48000.0, { { 0, 6000.0f }, { 3, 1.0f }, { 1, 0.0f } });
        const auto y = d.sine (0.5f, c.frequency, 48000);
        EXPECT_NEAR (dbOf (kyvtest::settledPeak (y) / 0.5f), c.expectedDb, 0.05f) << c.frequency;
    }
}

TEST (Whisra, BelowTheKneeTheOutputIsTheInput)
{
    Driver d (8, 48000.0, { { 1, -24.0f } });
    std::mt19937 random (8);
    std::uniform_real_distribution<float> noise (-0.01f, 0.01f); // about -40 dB in the band
    for (int n = 0; n < 24000; ++n)
    {
        const float l = noise (random), r = noise (random);
        ASSERT_EQ (d.frame (l, r), l);
        ASSERT_EQ (d.lastRight, r);
    }
}

TEST (Whisra, TurnsTheBandDownByEightToOneCappedAtTheRange)
{
    struct Case { float levelDb; float range; float expected; };
    const Case cases[] = {
        { -6.0f, 24.0f, 0.875f * 18.0f },       // 18 dB over
        { -24.0f, 24.0f, 0.875f * 9.0f / 12.0f }, // at the threshold, inside the 6 dB knee
        { 0.0f, 9.0f, 9.0f },                   // capped at the range
    };
    for (const auto& c : cases)
    {
        Driver d (8, 48000.0, { { 0, 6000.0f }, { 1, -24.0f }, { 2, c.range } });
        const float a = gainOf (c.levelDb);
        // 8 samples a cycle sample the peaks exactly; the 0.25 ms attack still rides them about 0.05 dB low.
        const auto y = d.sine (a, 6000.0, 48000);
        EXPECT_NEAR (d.reduction(), c.expected, 0.06f) << c.levelDb;
        EXPECT_NEAR (dbOf (kyvtest::settledPeak (y) / a), -c.expected, 0.08f) << c.levelDb;
    }
}
