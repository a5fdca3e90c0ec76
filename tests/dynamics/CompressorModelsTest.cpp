// Ids 2 to 5: settled reductions against their static curves (feedback loop, soft knee,
// level-dependent ratio, crush mapping), colour and saturation limits, and the dry paths.
#include "DynamicsDriver.h"

#include <gtest/gtest.h>

#include <random>

using namespace kyvsuite;
using kyvtest::dbOf;
using kyvtest::Driver;

TEST (Korvel, FeedbackLoopSettlesWhereTheRatioPutsIt)
{
    // A steady level L after the input gain settles at (L + 18) x (1 - 1/ratio).
    struct Case { float inputDb; float levelDb; float ratio; };
    for (const auto& c : { Case { 0.0f, -8.0f, 2.0f }, Case { 12.0f, -20.0f, 2.0f }, Case { 0.0f, 0.0f, 4.0f }, Case { 24.0f, 0.0f, 20.0f } })
    {
        Driver d (2, 48000.0, { { 0, c.inputDb }, { 3, c.ratio }, { 5, 0.0f }, { 4, 0.0f } });
        const float y = d.hold (kyvtest::gainOf (c.levelDb), 96000);
        const float l = c.levelDb + c.inputDb;
        const float expected = (l + 18.0f) * (1.0f - 1.0f / c.ratio);
        EXPECT_NEAR (d.reduction(), expected, 0.01f) << c.levelDb << " dB at " << c.ratio << ":1";
        EXPECT_NEAR (dbOf (y), l - expected, 0.01f);
    }
}

TEST (Korvel, ReductionIsCappedAt72DecibelsDuringTheAttack)
{
    Driver d (2, 48000.0, { { 0, 36.0f }, { 3, 20.0f }, { 1, 0.02f } });
    float deepest = 0.0f;
    for (int n = 0; n < 4800; ++n)
    {
        d.frame (1.0f);
        deepest = std::max (deepest, d.reduction());
    }
    EXPECT_EQ (deepest, 72.0f);
}

TEST (Korvel, IronBlendsTowardTheTanhSoftClip)
{
    // The first frame has no reduction yet, so a full-scale input reaches the colour stage whole.
    const float clipped = std::tanh (1.8f) / 1.8f;
    struct Case { float iron; float expected; };
    for (const auto& c : { Case { 0.0f, 1.0f }, Case { 1.0f, clipped }, Case { 0.5f, (clipped + 1.0f) * 0.5f } })
    {
        Driver d (2, 48000.0, { { 0, 0.0f }, { 4, 0.0f }, { 5, c.iron } });
        EXPECT_NEAR (d.frame (1.0f), c.expected, 1e-6f) << c.iron;
    }
}

TEST (Korvel, MixZeroReturnsTheDrySignalWhileTheMeterStillShowsTheReduction)
{
    Driver d (2, 48000.0, { { 0, 0.0f }, { 3, 2.0f }, { 6, 0.0f } });
    const float x = kyvtest::gainOf (-8.0);
    for (int n = 0; n < 96000; ++n)
        ASSERT_EQ (d.frame (x, -x), x);
    EXPECT_EQ (d.lastRight, -x);
    EXPECT_NEAR (d.reduction(), 5.0f, 0.01f);
}

TEST (Ambrine, SoftKneeFollowsTheGainComputer)
{
    // A tone at half the rate passes the sidechain high-pass at unity, so the detector sees its amplitude.
    struct Case { float knee; float over; float expected; };
    const Case cases[] = {
        { 0.0f, -3.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }, { 0.0f, 6.0f, 4.5f },                 // hard knee
        { 6.0f, -3.0f, 0.0f }, { 6.0f, 0.0f, 0.5625f }, { 6.0f, 3.0f, 2.25f }, { 6.0f, 10.0f, 7.5f },
        { 18.0f, 0.0f, 1.6875f },
    };
    for (const auto& c : cases)
    {
        Driver d (3, 48000.0, { { 0, -30.0f }, { 1, 4.0f }, { 4, 20.0f }, { 5, c.knee } });
        const float a = kyvtest::gainOf (-30.0 + c.over);
        const float y = d.alternate (a, 48000);
        EXPECT_NEAR (d.reduction(), c.expected, 0.01f) << "knee " << c.knee << " over " << c.over;
        EXPECT_NEAR (dbOf (std::fabs (y) / a), -c.expected, 0.01f);
    }
}

TEST (Ambrine, SidechainHighPassIgnoresLowFrequencies)
{
    auto settledReduction = [] (float sidechainHz)
    {
        Driver d (3, 48000.0, { { 0, -30.0f }, { 4, sidechainHz } });
        d.sine (0.5f, 30.0, 96000);
        return d.reduction();
    };
    EXPECT_GT (settledReduction (20.0f), 15.0f);
    EXPECT_LT (settledReduction (500.0f), 0.1f);
}

TEST (Velmora, RatioGrowsFromOneQuarterAtThresholdTowardFive)
{
    auto ratioAt = [] (float over) { return over > 0.0f ? (1.0f - std::exp (-over / 18.0f)) * 3.75f + 1.25f : 1.25f; };
    struct Case { float levelDb; float threshold; float expected; };
    const Case cases[] = {
        { 0.0f, -36.0f, 36.0f * (1.0f - 1.0f / ratioAt (36.0f)) },           // ratio about 4.49
        { 0.0f, -6.0f, 6.0f * (1.0f - 1.0f / ratioAt (6.0f)) },              // top of the 12 dB knee
        { 0.0f, 0.0f, 0.2f * 36.0f / 24.0f },                                  // 1.25:1 in the knee's middle
        { -6.0f, 0.0f, 0.0f },                                                 // bottom of the knee
    };
    EXPECT_NEAR (ratioAt (36.0f), 4.49f, 0.01f);
    for (const auto& c : cases)
    {
        Driver d (4, 48000.0, { { 0, 0.0f }, { 1, c.threshold }, { 3, 0.0f } });
        d.hold (kyvtest::gainOf (c.levelDb), 96000);
        EXPECT_NEAR (d.reduction(), c.expected, 0.01f) << c.levelDb << " dB over " << c.threshold;
    }
}

TEST (Velmora, BalanceDrivesTheLeftChannelHarder)
{
    Driver d (4, 48000.0, { { 0, 0.0f }, { 1, 0.0f }, { 3, 6.0f }, { 5, 0.0f }, { 6, 0.0f } });
    const float y = d.hold (1e-3f, 4800);
    EXPECT_EQ (d.reduction(), 0.0f);
    EXPECT_NEAR (dbOf (y / d.lastRight), 6.0f, 1e-3f);
    EXPECT_NEAR (dbOf (y / 1e-3f), 3.0f, 1e-3f);
}

TEST (Grizzen, CrushSetsThresholdRatioAndMakeUp)
{
    struct Case { float crush; float expectedReduction; };
    const float x = 0.1f; // -20 dB
    for (const auto& c : { Case { 0.0f, 0.0f }, Case { 50.0f, 10.0f * (1.0f - 1.0f / 22.0f) }, Case { 100.0f, 28.0f * (1.0f - 1.0f / 40.0f) } })
    {
        Driver d (5, 48000.0, { { 0, c.crush }, { 3, 100.0f }, { 5, 0.0f } });
        const float y = d.hold (x, 48000);
        EXPECT_NEAR (d.reduction(), c.expectedReduction, 0.01f) << c.crush;
        // A steady level passes the tone low-pass at unity: only the clip shapes it.
        const float driven = x * kyvtest::gainOf (0.24f * c.crush - c.expectedReduction);
        EXPECT_NEAR (y, std::tanh (1.5f * driven) / 1.5f, 2e-4f) << c.crush;
    }
}

TEST (Grizzen, NoCrushAndNoBlendReturnTheDrySignal)
{
    Driver d (5, 48000.0, { { 0, 0.0f }, { 3, 0.0f } });
    std::mt19937 random (2);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int n = 0; n < 4800; ++n)
    {
        const float l = noise (random), r = noise (random);
        ASSERT_EQ (d.frame (l, r), l);
        ASSERT_EQ (d.lastRight, r);
    }
}

TEST (Compressors, ReportNoReductionForSilenceOnceTheirFollowersHaveDecayed)
{
    for (int id : { 2, 3, 4, 5 })
    {
        Driver d (id, 48000.0);
        d.sine (1.0f, 1000.0, 24000);
        EXPECT_GT (d.reduction(), 1.0f) << id;
        d.hold (0.0f, id == 4 ? 1500000 : 100000);
        EXPECT_EQ (d.reduction(), 0.0f) << id;
    }
}

TEST (Velmora, StaysFiniteAfterAHugeFiniteInput)
{
    // The power of a 1e20 sample overflows a float; the followers must not keep the infinity (it
    // would turn into NaN for good). The program level then decays and with it the long release.
    Driver d (4, 48000.0);
    d.hold (1e20f, 10);
    d.hold (0.0f, 48000);
    const float programEarly = d.engine.envelopes[1];
    d.hold (0.0f, 48000 * 10);
    const float y = d.hold (0.5f, 10);
    EXPECT_TRUE (std::isfinite (d.reduction()));
    EXPECT_LT (d.engine.envelopes[1], programEarly * 1e-3f);
    EXPECT_TRUE (std::isfinite (y));
    EXPECT_TRUE (std::isfinite (d.engine.smoothers[0]));
}
