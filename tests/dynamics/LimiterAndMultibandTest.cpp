// Id 9 (lookahead limiter with its peak tree) and id 10 (three-band compressor): latency, ceiling,
// the timing of the gain drop, the reduction meter, and the band split's reconstruction.
#include "DynamicsDriver.h"
#include "engines/dynamics/PeakTree.h"

#include <gtest/gtest.h>

#include <random>

using namespace kyvsuite;
using kyvtest::Driver;

// Feeds known signals to the peak tree, the limiter and the three-band compressor and compares the
// results with values worked out by hand or by a plain scan. Driver takes an engine id, a sample
// rate and pairs of parameter index and value. Its frame and hold calls return the left output,
// while the right output and the gain reduction are read afterwards from lastRight and
// reduction(). Delay lines and envelopes carry over from frame to frame, so within a test the
// order and number of frames matter.
TEST (PeakTree, RangeMaximumMatchesAScanForEveryRange)
{
    const int32_t leaves = 16;
    std::vector<float> tree (2 * leaves, 0.0f);
    std::vector<float> slots (leaves, 0.0f);
    std::mt19937 random (3);
    std::uniform_real_distribution<float> value (0.0f, 2.0f);
    for (int round = 0; round < 40; ++round)
    {
        const int slot = (int) (random() % 13); // slots beyond the ring stay 0
        // With 40 rounds over 13 slots some slots are written again, often with a smaller value,
        // so the tree has to lower a stored maximum as well as raise one.
        slots[(size_t) slot] = value (random);
        peaktree::set (tree, leaves, slot, slots[(size_t) slot]);
        for (int first = 0; first < leaves; ++first)
            for (int last = first; last < leaves; ++last)
            {
                float expected = 0.0f;
                for (int k = first; k <= last; ++k)
                    expected = std::max (expected, slots[(size_t) k]);
                // Exact equality is fair because a maximum only picks one of the stored values and
                // never rounds.
                ASSERT_EQ (peaktree::maximum (tree, leaves, first, last), expected) << first << ".." << last;
            }
    }
}

TEST (Bastrel, LatencyIsTenMillisecondsRoundedUpWhateverTheLookahead)
{
    struct Case { double rate; int latency; };
    for (const auto& c : { Case { 44100.0, 441 }, Case { 48000.0, 480 }, Case { 96000.0, 960 } })
        for (float lookahead : { 0.1f, 5.0f, 10.0f })
        {
            // Mix 0: the output is the dry input, delayed.
            Driver d (9, c.rate, { { 1, lookahead }, { 4, 0.0f } });
            ASSERT_EQ (d.engine.latency(), c.latency);
            for (int n = 0; n < c.latency + 50; ++n)
            {
                // The channels differ in sign and size, so swapped or summed channels would fail.
                const float y = d.frame (n == 7 ? 0.5f : 0.0f, n == 7 ? -0.25f : 0.0f);
                if (n == 7 + c.latency)
                {
                    EXPECT_EQ (y, 0.5f);
                    EXPECT_EQ (d.lastRight, -0.25f);
                }
                else
                {
                    ASSERT_EQ (y, 0.0f) << "frame " << n << " at " << c.rate;
                }
            }
        }
}

TEST (Bastrel, NeverExceedsTheCeilingEvenThirtySixDecibelsHot)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (double rate : { 44100.0, 96000.0 })
        for (float ceiling : { -18.0f, -6.0f, -1.0f, 0.0f })
            for (float mix : { 100.0f, 50.0f })
            {
                Driver d (9, rate, { { 0, ceiling }, { 3, 36.0f }, { 4, mix }, { 1, 0.1f }, { 2, 5.0f } });
                // At -18 dB the limit is about 0.126 while the dry input peaks at 1.0, so with mix
                // at 50 the ceiling has to hold for the blend too.
                const float limit = dbToGain (ceiling);
                float worst = 0.0f;
                for (int n = 0; n < 6000; ++n)
                {
                    // Noise, isolated full-scale spikes and a square wave in turn.
                    float x = noise (random);
                    if (n % 997 == 0) x = 1.0f;
                    if (n >= 4000) x = (n / 37) % 2 ? 1.0f : -1.0f;
                    const float y = d.frame (x, -x);
                    worst = std::max ({ worst, std::fabs (y), std::fabs (d.lastRight) });
                }
                EXPECT_LE (worst, limit) << rate << " " << ceiling << " " << mix;
                // Without this lower bound a silent or far too quiet output would pass.
                EXPECT_GT (worst, 0.9f * limit);
            }
}

TEST (Bastrel, AnImpulseLeavesAtTheCeilingAfterTheGainFellOneWindowEarly)
{
    Driver d (9, 48000.0, { { 0, -1.0f }, { 1, 5.0f }, { 3, 0.0f } });
    // 5 ms of lookahead is 240 samples at 48 kHz, yet the latency stays 480. The gain therefore
    // falls at frame 240 and the impulse leaves at frame 480.
    const int latency = 480, window = 240;
    for (int n = 0; n <= latency; ++n)
    {
        const float y = d.frame (n == 0 ? 1.0f : 0.0f);
        if (n < latency - window)
            ASSERT_EQ (d.reduction(), 0.0f) << n;
        if (n == latency - window)
            EXPECT_NEAR (d.reduction(), 1.0f, 1e-4f);
        // -1 dB as a gain: 10^(-1/20) = 0.89125.
        if (n == latency)
            EXPECT_FLOAT_EQ (y, 0.891250938f);
        else
            ASSERT_EQ (y, 0.0f) << n;
    }
}

TEST (Bastrel, ReductionMeterStopsAtTheInputCeilingAndRecoversAfterTheRelease)
{
    // Input beyond the engine's ceiling limits like input at it: 80 dB over full scale, 36 dB of
    // input gain and an -18 dB ceiling ask for 134 dB.
    Driver d (9, 48000.0, { { 0, -18.0f }, { 2, 5.0f }, { 3, 36.0f } });
    // 1e14 is 280 dB, which counts as 80, so the reduction is 80 + 36 + 18 = 134 dB.
    d.hold (1e14f, 600);
    EXPECT_NEAR (d.reduction(), 134.0f, 0.01f);
    d.hold (0.0f, 48000);
    EXPECT_LT (d.reduction(), 0.01f);
}

TEST (Bastrel, BeforePrepareItIsSilentWithoutDelay)
{
    // Built directly, not through Driver, so that process runs with nothing set up before it.
    DynamicsEngine engine (9);
    float l = 0.9f, r = -0.1f;
    engine.process (l, r, kyvtest::defaults (9).data());
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
    EXPECT_EQ (engine.overallReduction(), 0.0f);
    EXPECT_EQ (engine.latency(), 0);
}

TEST (Morvane, UnityBandGainsReconstructTheInput)
{
    struct Case { const char* what; float threshold; float ratio; float level; };
    const Case cases[] = {
        { "quiet input below 0 dB thresholds", 0.0f, 3.0f, 0.01f },
        { "ratio 1 never compresses", -48.0f, 1.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        Driver d (10, 48000.0, { { 2, c.threshold }, { 3, c.threshold }, { 4, c.threshold }, { 5, c.ratio } });
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-c.level, c.level);
        for (int n = 0; n < 20000; ++n)
        {
            const float xl = noise (random), xr = noise (random);
            const float yl = d.frame (xl, xr);
            // The tolerance scales with the level: 4e-9 for the quiet case, 4e-7 at full scale.
            ASSERT_NEAR (yl, xl, 4e-7f * c.level) << c.what;
            ASSERT_NEAR (d.lastRight, xr, 4e-7f * c.level) << c.what;
            ASSERT_EQ (d.reduction(), 0.0f) << c.what;
        }
    }
}

TEST (Morvane, SettledLowBandReductionFollowsRatioAboveThreshold)
{
    // A steady level ends up entirely in the low band; the other bands see nothing.
    Driver d (10, 48000.0, { { 2, -30.0f }, { 5, 4.0f } });
    const float y = d.hold (0.5f, 48000);
    // 0.5 is -6.02 dB, 23.98 dB above the threshold. Ratio 4 removes 1 - 1/4 of that, about 17.98
    // dB.
    const float expected = 0.75f * (kyvtest::dbOf (0.5) + 30.0f);
    EXPECT_NEAR (d.reduction(), expected, 0.01f);
    EXPECT_NEAR (kyvtest::dbOf (y / 0.5), -expected, 0.01f);
}
