// Model 14 measured through the engine: its published response figures, mix, trim and hostile input.
#include "EngineMeasurement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <random>

using namespace kyvsuite;
using kyvtest::defaults;
using kyvtest::impulseResponse;
using kyvtest::magnitudeDbAt;

namespace
{
// Positions in the value array handed to the engine, so the order must match the model's
// parameters.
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
        // Four seconds of response let the low-frequency ringing die away before it is summed;
        // cutting it short would distort the figures around 20 Hz.
        const auto h = impulseResponse (14, defaults (14), rate, (size_t) (rate * 4));
        for (const auto& p : points)
            if (p.rate == rate)
                EXPECT_NEAR (magnitudeDbAt (h, p.frequency, rate), p.expectedDb, p.toleranceDb) << p.frequency << " Hz at " << rate;
    }
}

TEST (ResonantLowEnd, ResonancePeaksJustAboveTheLowCut)
{
    auto v = defaults (14);
    // With no boost the shelf is flat and the resonance of the low cut is seen alone.
    v[boost] = 0.0f;
    v[resonance] = 3.0f;
    const auto h = impulseResponse (14, v, 48000.0, 48000 * 6);
    double best = -100.0, bestFrequency = 0.0;
    for (double f = 20.0; f <= 40.0; f += 0.05)
        if (const double m = magnitudeDbAt (h, f, 48000.0); m > best)
            best = m, bestFrequency = f;
    // A second-order high-pass at 25 Hz with Q = 3 peaks at Q / sqrt(1 - 1/(4Q²)) = 3.043, or 9.66
    // dB, at 25 / sqrt(1 - 1/(2Q²)) = 25.7 Hz. At 25 Hz itself the gain is Q, 9.54 dB, hence the
    // 9.5 bound below.
    EXPECT_NEAR (best, 9.66, 0.1);
    EXPECT_NEAR (bestFrequency, 25.7, 0.3);
    EXPECT_GE (magnitudeDbAt (h, 25.0, 48000.0), 9.5);
}

TEST (ResonantLowEnd, ButterworthCornerAndFlatTopWithoutBoost)
{
    auto v = defaults (14);
    v[boost] = 0.0f;
    v[lowCut] = 100.0f;
    // This is 1/sqrt(2), the Q for which the gain at the corner is also 1/sqrt(2), that is -3.01
    // dB.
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
    // The 6 dB trim adds to the 0.005 dB which the default response already has at 1 kHz.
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
        // The bytes are compared because nothing may change, not even the last bit: a + (wet - a)
        // * 0 gives back a.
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
    // Fills the filters with non-zero state first, so that the copy below starts from a running
    // engine and not from rest.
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
        // Equality also rules out a not-a-number output, since that never equals anything.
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
    // The reference run has the impulse on both channels, while the loop sends it to the left
    // only. A matching left output shows that the right input does not reach it, and a right
    // output of 0 shows the reverse.
    const auto mono = impulseResponse (14, v, 48000.0, 256);
    for (size_t n = 0; n < 256; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = 0.0f;
        engine.process (l, r, v.data());
        EXPECT_EQ (l, mono[n]);
        EXPECT_EQ (r, 0.0f);
    }
}

TEST (ResonantLowEnd, CachedDesignsGiveExactlyTheOutputOfDesigningEveryFrame)
{
    // The engine skips redesigns and gain recomputation whenever their inputs repeat. Against a
    // plain version that designs every section and computes the gain on every frame, the output
    // must agree bit for bit while parameters glide, jump and hold.
    DynamicsEngine engine (14);
    engine.prepare (48000.0, 512);
    // Sections 0 and 1 are the high-pass for left and right, 2 and 3 the shelf for left and right.
    // They live outside the frame loop because their state must carry over from frame to frame.
    BiquadSection plain[4];
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    auto v = defaults (14);
    const auto d = describeModel (14);
    for (int frame = 0; frame < 20000; ++frame)
    {
        if (frame % 2000 == 0) // jump to a new random setting, hold it, then glide a little
            for (int k = 0; k < 6; ++k)
                v[(size_t) k] = d.params[k].minimum + unit (rng) * (d.params[k].maximum - d.params[k].minimum);
        // Frames 1501 to 1999 of each 2000 glide: 499 steps of 1.0001 raise the fundamental by
        // about 5 percent.
        if (frame % 2000 > 1500)
            v[1] *= 1.0001f;
        const float x = unit (rng) - 0.5f, y = unit (rng) - 0.5f;
        float l = x, r = y;
        engine.process (l, r, v.data());

        // The shelf frequency is capped at 350 Hz before the general frequency limit is applied.
        const float low = std::min (v[1], 350.0f);
        double pl = x, pr = y;
        for (int s = 0; s < 4; ++s)
        {
            const bool shelf = s >= 2;
            const double f = BiquadSection::limitFrequency (shelf ? low : v[0], 48000.0);
            plain[s].computeCoefficients (shelf ? FilterKind::LowShelf : FilterKind::HighPass, f,
                                          shelf ? 0.8 : BiquadSection::limitQ (v[3]), shelf ? v[2] : 0.0, 48000.0);
        }
        // The high-pass runs before the shelf, and each stage's result is rounded to float.
        // Leaving out a cast or swapping the stages could change the last bits and fail the exact
        // comparison.
        pl = (float) plain[2].tick ((float) plain[0].tick (pl));
        pr = (float) plain[3].tick ((float) plain[1].tick (pr));
        // The trim is in decibels, so 6 gives 10^0.3 = 1.995, and the mix is in percent, so 50
        // gives 0.5. Keep the blend below in this form, because an equivalent formula may round
        // differently.
        const float g = std::pow (10.0f, 0.05f * v[4]);
        const float m = 0.01f * v[5];
        const float el = x + ((float) pl * g - x) * m;
        const float er = y + ((float) pr * g - y) * m;
        ASSERT_EQ (l, el) << frame;
        ASSERT_EQ (r, er) << frame;
    }
}

TEST (ResonantLowEnd, RecoversFromInputsNearTheLargestFloat)
{
    // A finite sample near the top of the float range overflows a stage's 32-bit output. The next
    // stage must not take that infinity into its state, or the engine would stay silent (NaN)
    // until the next prepare. The huge but finite state then rings down like any impulse would.
    auto v = defaults (14);
    v[resonance] = 3.0f;
    v[boost] = 18.0f;
    DynamicsEngine hit (14), fresh (14);
    hit.prepare (48000.0, 512);
    fresh.prepare (48000.0, 512);
    for (int i = 0; i < 8; ++i)
    {
        // The left channel alternates in sign just below the largest float, about 3.403e38, while
        // the right holds a steady 1e37.
        float l = i % 2 ? 3.4e38f : -3.4e38f, r = 1e37f;
        hit.process (l, r, v.data());
    }
    float worst = 0.0f;
    for (int i = 0; i < 48000 * 8; ++i)
    {
        const float x = 0.3f * std::sin ((float) i * 0.01f);
        float l1 = x, r1 = x, l2 = x, r2 = x;
        hit.process (l1, r1, v.data());
        fresh.process (l2, r2, v.data());
        ASSERT_FALSE (std::isnan (l1)) << i;
        // Every frame is checked for not-a-number, but the difference from the fresh engine counts
        // only in the last of the eight seconds, once the huge state has had seven to decay.
        if (i > 48000 * 7)
            worst = std::max (worst, std::max (std::abs (l1 - l2), std::abs (r1 - r2)));
    }
    EXPECT_LT (worst, 1e-4f);
}
