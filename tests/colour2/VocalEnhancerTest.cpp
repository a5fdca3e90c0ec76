// Singra (id 49): the Front make-up and compression points, the envelope's attack and release
// measured from the output gain, and the Weight and Clarity bands against the one-pole
// responses they are built from.
#include "Measurement.h"

#include <gtest/gtest.h>

using namespace kyvtest;

namespace
{
constexpr int singra = 49;

// Clarity and Weight at 0 dB: no bands, only the Front gain.
ColourDriver frontOnly (float front) { return ColourDriver (singra, 48000.0, { { 0, front }, { 1, 0.0f }, { 2, 0.0f } }); }

// The gain a constant input level settles to, in dB.
double settledGainDb (float levelDb, float front)
{
    auto driver = frontOnly (front);
    const float level = std::pow (10.0f, levelDb / 20.0f);
    const auto [left, right] = driver.run (std::vector<float> (48000, level));
    EXPECT_EQ (left.back(), right.back());
    return dbOf ((double) left.back() / level);
}
} // namespace

TEST (VocalEnhancer, FrontAddsMakeUpBelowItsThresholdAndCompressesAbove)
{
    struct Case { float levelDb, front; double gainDb; };
    for (const auto& c : { Case { -24.0f, 1.0f, 3.0 },      // at the threshold: the full make-up
                           Case { 0.0f, 1.0f, -11.4 },      // 24 dB above: 3 - 0.6 x 24
                           Case { -40.0f, 1.0f, 3.0 },
                           Case { -12.0f, 0.5f, 1.5 },      // threshold -12 dB at Front 0.5
                           Case { -6.0f, 0.5f, -0.3 },      // 1.5 - 0.6 x 6 x 0.5
                           Case { -6.0f, 0.0f, 0.0 } })
        EXPECT_NEAR (settledGainDb (c.levelDb, c.front), c.gainDb, 0.005) << c.levelDb << " dB, Front " << c.front;
}

TEST (VocalEnhancer, FrontZeroLeavesEveryLevelUntouched)
{
    auto in = sine (0.9, 300.0, 48000.0, 24000);
    for (size_t n = 12000; n < in.size(); ++n)
        in[n] *= 0.01f;
    EXPECT_EQ (frontOnly (0.0f).runMono (in), in);
}

TEST (VocalEnhancer, EnvelopeAttacksWithSixMillisecondsAndReleasesWithOneHundredEightyFromTheOutputGain)
{
    // At Front 1 and a level above -24 dB the gain is 3 - 0.6 (level + 24) dB, so the output
    // gain gives the envelope back: level = (3 - gain) / 0.6 - 24.
    const size_t step = 24000;
    std::vector<float> in (48000, 1.0f);
    std::fill (in.begin() + (long) step, in.end(), 0.1f);
    const auto out = frontOnly (1.0f).runMono (in);
    auto envelopeAt = [&] (size_t n) { return std::pow (10.0, ((3.0 - dbOf ((double) out[n] / in[n])) / 0.6 - 24.0) / 20.0); };

    // Attack from 0 towards 1: e(t) = 1 - exp(-t / tau); frame n has had n + 1 updates.
    for (double t : { 0.003, 0.006, 0.012 })
        EXPECT_NEAR (-t / std::log (1.0 - envelopeAt ((size_t) std::lround (t * 48000.0) - 1)), 0.006, 0.006 * 0.01) << t;
    // Release from 1 towards 0.1: e(t) = 0.1 + 0.9 exp(-t / tau).
    for (double t : { 0.05, 0.18, 0.3 })
        EXPECT_NEAR (-t / std::log ((envelopeAt (step + (size_t) std::lround (t * 48000.0) - 1) - 0.1) / 0.9), 0.18, 0.18 * 0.01) << t;
}

TEST (VocalEnhancer, WeightAndClarityBoostTheBandsBelowTheBodyAndAbove3500Hz)
{
    struct Case { float clarityDb, weightDb, bodyHz; };
    for (const auto& c : { Case { 12.0f, 0.0f, 180.0f }, Case { 0.0f, 9.0f, 100.0f }, Case { 3.0f, 2.0f, 400.0f },
                           Case { 6.0f, 6.0f, 250.0f } })
        for (double f : { 50.0, 180.0, 1000.0, 3500.0, 12000.0 })
        {
            ColourDriver driver (singra, 48000.0, { { 0, 0.0f }, { 1, c.clarityDb }, { 2, c.weightDb }, { 3, c.bodyHz } });
            const auto in = sine (0.25, f, 48000.0, 52800);
            const auto out = driver.runMono (in);

            const double clarity = std::pow (10.0, c.clarityDb / 20.0) - 1.0;
            const double weight = std::pow (10.0, c.weightDb / 20.0) - 1.0;
            const auto expected = 1.0 + weight * onePoleLowPass (c.bodyHz, f) + clarity * (1.0 - onePoleLowPass (3500.0, f));
            EXPECT_NEAR (gainDbAt (in, out, f, 4800), dbOf (std::abs (expected)), 0.01)
                << "Clarity " << c.clarityDb << ", Weight " << c.weightDb << ", Body " << c.bodyHz << ", at " << f << " Hz";
        }
}
