// The four echoes measured from their output: where the repeats land, how much each repeat keeps
// of the one before, which side the crossed echo answers on, the four taps' places and levels,
// the bucket echo's clock noise, and the linear loops within their bound at full feedback.
#include "TimeDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kyvtest;

namespace
{

constexpr double rate = 48000.0;

// Sum of the samples in [begin, end): a repeat's area, which the loops' low-passes keep (unit gain at DC).
double area (const std::vector<float>& x, size_t begin, size_t end)
{
    double s = 0.0;
    for (size_t n = begin; n < std::min (end, x.size()); ++n)
        s += x[n];
    return s;
}

} // namespace

TEST (EchoModels, RepeatsLandAtTheSetTimesAndEachKeepsTheFeedbackShareOfTheLast)
{
    // Mix 1, width 1, damping wide open; the first repeat is the unfiltered read, the later ones
    // pass the damping low-pass, whose area is 1, so the areas fall by the feedback per repeat.
    struct Case { int id; std::vector<float> values; size_t delay; double feedback; };
    const Case cases[] = {
        { 36, with (36, { { 0, 250.0f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 16000.0f }, { 6, 1.0f } }), 12000, 0.5 },
        { 38, with (38, { { 0, 125.0f }, { 1, 125.0f }, { 2, 0.6f }, { 3, 0.0f }, { 4, 18000.0f }, { 6, 1.0f } }), 6000, 0.6 },
        { 37, with (37, { { 0, 100.0f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 12000.0f }, { 6, 1.0f } }), 4800, 0.5 },
    };
    for (const auto& c : cases)
    {
        // A small impulse keeps the saturating loops (36, 37) in their linear range.
        const auto out = timeRender (c.id, c.values, 5 * c.delay, [] (size_t n, float& l, float& r) { l = r = n == 0 ? 1e-3f : 0.0f; });
        // The tape echo's first repeat is the read itself; the bucket echo's is already damped.
        EXPECT_EQ (firstNonZero (out.left), c.delay) << c.id;
        EXPECT_EQ (out.left, out.right) << c.id;
        double previous = area (out.left, c.delay - 10, c.delay + c.delay / 2);
        EXPECT_NEAR (previous, 1e-3, 1e-3 * 0.01) << c.id;
        for (int repeat = 2; repeat <= 4; ++repeat)
        {
            const size_t start = repeat * c.delay;
            EXPECT_EQ (firstNonZero (std::vector<float> (out.left.begin() + (long) (start - c.delay / 2), out.left.end())),
                       c.delay / 2) << c.id << " repeat " << repeat;
            const double now = area (out.left, start - 10, start + c.delay / 2);
            EXPECT_NEAR (now / previous, c.feedback, 0.01) << c.id << " repeat " << repeat;
            previous = now;
        }
    }
}

TEST (EchoModels, CrossedEchoAnswersOnTheOtherSideAtFullCrossfeed)
{
    // Left 100 ms, right 150 ms, an impulse on the left only: left at 100, right at 250, left at 350.
    const auto values = with (38, { { 0, 100.0f }, { 1, 150.0f }, { 2, 0.9f }, { 3, 1.0f }, { 4, 18000.0f }, { 6, 1.0f } });
    const auto out = timeRender (38, values, 20000, [] (size_t n, float& l, float& r) { l = n == 0 ? 1.0f : 0.0f; r = 0.0f; });
    EXPECT_EQ (firstNonZero (out.left), 4800u);
    EXPECT_EQ (firstNonZero (out.right), 12000u);
    // Nothing else on the left between its first and second answer.
    for (size_t n = 4800 + 200; n < 16800; ++n)
        ASSERT_LT (std::fabs (out.left[n]), 1e-6f) << n;
    EXPECT_GT (std::fabs (area (out.left, 16800, 17800)), 0.5);

    // At crossfeed 0 the right line never hears the left input.
    const auto apart = timeRender (38, with (38, { { 3, 0.0f }, { 6, 1.0f } }), 48000,
                                   [] (size_t n, float& l, float& r) { l = n == 0 ? 1.0f : 0.0f; r = 0.0f; });
    EXPECT_EQ (firstNonZero (apart.right), apart.right.size());
}

TEST (EchoModels, FourTapsSitAtTheirTimesWithTheirGainsAndEqualPowerPans)
{
    // No feedback: each tap shows once, as gain / (1 + sum of |gains|) split by its pan.
    auto values = with (39, { { 12, 0.0f }, { 14, 1.0f } });
    const float times[] = { 10.0f, 25.0f, 40.0f, 70.0f }, gains[] = { 0.8f, -0.5f, 0.3f, 1.0f }, pans[] = { -1.0f, 0.0f, 0.5f, 1.0f };
    for (int t = 0; t < 4; ++t)
    {
        values[(size_t) (3 * t)] = times[t];
        values[(size_t) (3 * t + 1)] = gains[t];
        values[(size_t) (3 * t + 2)] = pans[t];
    }
    const auto out = timeImpulse (39, values, 4000);
    const double scale = 1.0 + 0.8 + 0.5 + 0.3 + 1.0;
    for (int t = 0; t < 4; ++t)
    {
        const auto at = (size_t) std::lround (times[t] * 48.0);
        const double v = gains[t] / scale;
        // Equal power: the two sides' squares add up to the tap's, split in the ratio (1 - pan) : (1 + pan).
        const double l = out.left[at], r = out.right[at];
        EXPECT_NEAR (l * l + r * r, v * v, 1e-6) << t;
        EXPECT_NEAR (l * l * (1.0 + pans[t]), r * r * (1.0 - pans[t]), 1e-6) << t;
        EXPECT_GE (l * v, 0.0) << t;
        EXPECT_GE (r * v, 0.0) << t;
    }
    double elsewhere = 0.0;
    for (size_t n = 0; n < out.left.size(); ++n)
        if (n != 480 && n != 1200 && n != 1920 && n != 3360)
            elsewhere += std::fabs (out.left[n]) + std::fabs (out.right[n]);
    EXPECT_EQ (elsewhere, 0.0);

    // One centred tap of gain 1 (scaled by 1/2) fed back at 0.8: the loop keeps 0.8 x 0.5 x sqrt(1/2)
    // of each repeat (the mono feedback is the mean of the two equal-power sides).
    const auto single = with (39, { { 0, 50.0f }, { 1, 1.0f }, { 2, 0.0f }, { 4, 0.0f }, { 7, 0.0f }, { 10, 0.0f },
                                    { 12, 0.8f }, { 13, 18000.0f } });
    const auto repeats = timeImpulse (39, single, 5 * 2400);
    for (int repeat = 2; repeat <= 4; ++repeat)
        EXPECT_NEAR (area (repeats.left, repeat * 2400 - 10, repeat * 2400 + 1200) / area (repeats.left, (repeat - 1) * 2400 - 10, (repeat - 1) * 2400 + 1200),
                     0.8 * 0.5 * std::sqrt (0.5), 0.002) << repeat;
}

TEST (EchoModels, BucketEchoIsSilentWithoutClockNoiseAndHissesWithIt)
{
    const auto silence = [] (size_t, float& l, float& r) { l = r = 0.0f; };
    const auto quiet = timeRender (37, with (37, { { 4, 0.0f }, { 6, 1.0f } }), 48000, silence);
    EXPECT_EQ (firstNonZero (quiet.left), quiet.left.size());
    const auto noisy = timeRender (37, with (37, { { 4, 0.01f }, { 6, 1.0f } }), 48000, silence);
    const auto delay = (size_t) (0.28 * rate);
    EXPECT_GE (firstNonZero (noisy.left), delay - 1);
    EXPECT_LT (firstNonZero (noisy.left), delay + 100);
    EXPECT_NE (noisy.left, noisy.right); // each side draws its own noise
}

TEST (EchoModels, LinearLoopsStayWithinTheirGeometricBoundAtFullFeedback)
{
    // Square waves at 4 into the loops that do not saturate, feedback at its maximum and damping
    // wide open: each pass keeps at most |feedback| of the last (the damping low-pass and the
    // interpolating reads never gain), so no sample of the loop, nor the wet output read from it,
    // exceeds 4 / (1 - |feedback|). (The tape and bucket echoes saturate inside their loops and are
    // bounded by their curves.)
    struct Case { int id; std::vector<float> values; double feedback; };
    const Case cases[] = {
        { 38, with (38, { { 0, 1.0f }, { 1, 3.0f }, { 2, 0.95f }, { 4, 18000.0f }, { 6, 1.0f } }), 0.95 },
        { 39, with (39, { { 0, 1.0f }, { 1, 1.0f }, { 3, 2.0f }, { 4, 1.0f }, { 6, 3.0f }, { 7, 1.0f }, { 9, 4.0f }, { 10, 1.0f },
                          { 12, 0.95f }, { 13, 18000.0f }, { 14, 1.0f } }), 0.95 },
        { 42, with (42, { { 1, 5.0f }, { 2, 0.9f }, { 4, 10.0f }, { 6, 1.0f } }), 0.9 },
        { 42, with (42, { { 1, 5.0f }, { 2, -0.9f }, { 4, 10.0f }, { 6, 1.0f } }), 0.9 },
    };
    for (const auto& c : cases)
    {
        kyvsuite::TimeEngine engine (c.id);
        engine.prepare (rate, 512);
        float peak = 0.0f;
        for (size_t n = 0; n < (size_t) (5 * rate); ++n)
        {
            float l = (n / 37) % 2 ? 4.0f : -4.0f, r = (n / 53) % 2 ? 4.0f : -4.0f;
            engine.process (l, r, c.values.data());
            peak = std::max ({ peak, std::fabs (l), std::fabs (r) });
        }
        EXPECT_LE (peak, 4.0 / (1.0 - c.feedback) * (1.0 + 1e-5)) << c.id;
        EXPECT_GT (peak, 1.0f) << c.id; // the loop does sound
    }
}
