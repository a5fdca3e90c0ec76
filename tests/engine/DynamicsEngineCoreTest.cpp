// The engine's per-frame contract: clamping, input sanitising, unknown ids, prepare's rate rules,
// the follower and knee helpers, and the reported values.
#include "EngineMeasurement.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kyvsuite;

TEST (DynamicsEngineCore, NonFiniteParametersActAsDefaultsAndHugeOnesAsMaximum)
{
    struct Case { float value; float actsAs; };
    // Index 1 of model 14 runs from 30 to 350 with a default of 80. Infinity counts as not finite
    // and gives the default 80, while the finite 1e9 is clamped to 350.
    const Case cases[] = { { NAN, 80.0f }, { INFINITY, 80.0f }, { -INFINITY, 80.0f }, { 1e9f, 350.0f }, { -1e9f, 30.0f } };
    for (const auto& c : cases)
    {
        auto hostile = kyvtest::defaults (14);
        auto reference = hostile;
        hostile[1] = c.value;
        reference[1] = c.actsAs;
        const auto a = kyvtest::impulseResponse (14, hostile, 48000.0, 512);
        const auto b = kyvtest::impulseResponse (14, reference, 48000.0, 512);
        // The whole responses are compared exactly: once sanitised, both values must lead to the
        // same arithmetic.
        EXPECT_EQ (a, b) << c.value;
    }
}

TEST (DynamicsEngineCore, NullValuesMeanDefaults)
{
    // Two engines with the same history, differing only in how they get their values. process
    // works in place, so each needs its own copy of the input.
    DynamicsEngine a (14), b (14);
    a.prepare (48000.0, 64);
    b.prepare (48000.0, 64);
    const auto v = kyvtest::defaults (14);
    for (int i = 0; i < 300; ++i)
    {
        float l1 = i == 0 ? 1.0f : 0.0f, r1 = l1, l2 = l1, r2 = l1;
        a.process (l1, r1, nullptr);
        b.process (l2, r2, v.data());
        ASSERT_EQ (l1, l2);
    }
}

TEST (DynamicsEngineCore, IdsWithoutAModelPassAudioThroughBitForBit)
{
    for (int id : { -7, 0, 1, 21, 99 })
    {
        DynamicsEngine engine (id);
        engine.prepare (48000.0, 512);
        // A very small and an over-range value are included to show that the bypass neither
        // flushes nor clips.
        const float inputs[][2] = { { 0.25f, -0.75f }, { 1e-30f, 3.0f }, { -1.0f, 0.0f } };
        for (const auto& in : inputs)
        {
            float l = in[0], r = in[1];
            engine.process (l, r, nullptr);
            // Compares the bytes, since == would also accept -0 for +0.
            EXPECT_EQ (std::memcmp (&l, &in[0], 4), 0);
            EXPECT_EQ (std::memcmp (&r, &in[1], 4), 0);
        }
        // Bypass still sanitises: samples that are not finite come out as 0 instead of being
        // passed on.
        float l = NAN, r = INFINITY;
        engine.process (l, r, nullptr);
        EXPECT_EQ (l, 0.0f);
        EXPECT_EQ (r, 0.0f);
        EXPECT_EQ (engine.overallReduction(), 0.0f);
        EXPECT_EQ (engine.latency(), 0);
    }
}

TEST (DynamicsEngineCore, BadRatesBehaveAs44100)
{
    // 4000 is finite and positive but still rejected as too low, so the check is more than a test
    // for valid numbers.
    for (double rate : { 0.0, -1.0, (double) NAN, 4000.0, (double) INFINITY })
    {
        DynamicsEngine limiter (9);
        limiter.prepare (rate, 512);
        EXPECT_EQ (limiter.sampleRate, 44100.0) << rate;
        // Model 9 looks ahead by 10 ms, which makes its latency show the rate in use: 441 samples
        // at 44100.
        EXPECT_EQ (limiter.latency(), 441) << rate;

        EXPECT_EQ (kyvtest::impulseResponse (14, kyvtest::defaults (14), rate, 1024),
                   kyvtest::impulseResponse (14, kyvtest::defaults (14), 44100.0, 1024));
    }
}

TEST (DynamicsEngineCore, LimiterLatencyFollowsTheRate)
{
    // 10 ms at 22050 is 220.5 samples, reported as 221.
    const std::pair<double, int> cases[] = { { 44100.0, 441 }, { 48000.0, 480 }, { 96000.0, 960 }, { 22050.0, 221 } };
    for (const auto& [rate, latency] : cases)
    {
        DynamicsEngine e (9);
        e.prepare (rate, 512);
        EXPECT_EQ (e.latency(), latency);
        // The ring holds two values for each of latency + 1 frames, the delayed ones and the
        // current one: 2 * 481 = 962 at 48000.
        EXPECT_EQ (e.frameRing.size(), 2u * (size_t) (latency + 1));
        // The tree needs a leaf for each frame in the ring and may have more; its array is twice
        // the number of leaves.
        EXPECT_GE (e.treeLeaves, latency + 1);
        EXPECT_EQ (e.peakTree.size(), 2u * (size_t) e.treeLeaves);
    }
    DynamicsEngine other (14);
    other.prepare (96000.0, 512);
    EXPECT_EQ (other.latency(), 0);
    EXPECT_TRUE (other.frameRing.empty());
}

TEST (DynamicsEngineCore, PrepareResetsStateAndForcesFreshDesigns)
{
    DynamicsEngine e (14);
    e.prepare (48000.0, 512);
    const auto v = kyvtest::defaults (14);
    // Loud input fills the filter states and the design cache, so the second prepare has something
    // to clear.
    for (int i = 0; i < 50; ++i)
    {
        float l = 0.9f, r = 0.9f;
        e.process (l, r, v.data());
    }
    e.prepare (48000.0, 512);
    for (const auto& s : e.sections)
    {
        EXPECT_EQ (s.s1, 0.0);
        // Designs are limited to 5 Hz and above, so -1 can never match a request and the next
        // design is always computed.
        EXPECT_EQ (s.designFrequency, -1.0);
    }
    // Same output as a brand-new engine: nothing of the earlier audio survives.
    const auto fresh = kyvtest::impulseResponse (14, v, 48000.0, 256);
    for (size_t n = 0; n < 256; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = l;
        e.process (l, r, v.data());
        // Exact equality, because even a small remainder of the old state would change the first
        // samples.
        ASSERT_EQ (l, fresh[n]);
    }
}

TEST (DynamicsEngineCore, FollowerMovesTheExpectedFractionPerSample)
{
    // 10 ms at 48000 is 480 samples, so one step covers 1 - exp(-1/480), about 0.0021, of the
    // distance to the target. The coefficient itself is negative.
    const float c = timeCoefficient (10.0f, 48000.0);
    EXPECT_LT (c, 0.0f);
    EXPECT_GT (c, -1.0f);
    const float moved = follow (0.0f, 1.0f, c);
    EXPECT_NEAR (moved, 1.0 - std::exp (-1.0 / 480.0), 1e-7);
    // A time of zero acts like 0.001 ms, which keeps the division by the time defined.
    EXPECT_EQ (timeCoefficient (0.0f, 48000.0), timeCoefficient (0.001f, 48000.0));
}

TEST (DynamicsEngineCore, KneeAndLevelHelpers)
{
    // A ratio of 4 gives a slope of 0.75. The knee of 6 dB spans -3 to 3: at 0 the curve gives
    // 0.75 * 3 * 3 / 12 = 0.5625, and at 3 it gives 0.75 * 36 / 12 = 2.25, the same as the
    // straight line, so there is no jump.
    const float slope = 1.0f - 1.0f / 4.0f;
    EXPECT_EQ (kneeReduction (-10.0f, slope, 6.0f), 0.0f);
    EXPECT_EQ (kneeReduction (-3.0f, slope, 6.0f), 0.0f);
    EXPECT_FLOAT_EQ (kneeReduction (0.0f, slope, 6.0f), slope * 9.0f / 12.0f);
    EXPECT_FLOAT_EQ (kneeReduction (3.0f, slope, 6.0f), slope * 3.0f);
    EXPECT_FLOAT_EQ (kneeReduction (10.0f, slope, 6.0f), slope * 10.0f);
    // With a knee of zero the reduction starts sharply at the threshold, and the division by the
    // knee width must not be reached.
    EXPECT_EQ (kneeReduction (-1.0f, slope, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (kneeReduction (2.0f, slope, 0.0f), slope * 2.0f);

    // Silence has a finite floor of -240 dB instead of minus infinity.
    EXPECT_FLOAT_EQ (levelDb (0.0f), -240.0f);
    EXPECT_FLOAT_EQ (levelDb (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (dbToGain (-6.0f), std::pow (10.0f, -0.3f));
}

TEST (DynamicsEngineCore, OnlyTheDynamicEqPublishesBandValues)
{
    for (int id = 2; id <= 20; ++id)
    {
        // Id 17 is the one model in the range that publishes band values, so it is left out.
        if (id == 17)
            continue;
        DynamicsEngine e (id);
        e.prepare (48000.0, 512);
        for (int i = 0; i < 2000; ++i)
        {
            // A square wave of 40 samples per period, 1200 Hz at 0.8, loud enough to give the
            // dynamics stages something to act on before the values are read.
            float l = (i % 40) < 20 ? 0.8f : -0.8f, r = l;
            e.process (l, r, nullptr);
        }
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (e.bandValue (b), 0.0f) << id;
        // Model 9 is left out because its look-ahead gives it a latency; the others tested here
        // report none.
        if (id != 9)
            EXPECT_EQ (e.latency(), 0) << id;
    }
}
