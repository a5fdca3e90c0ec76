// Properties every colour model keeps at every supported rate: finite output under fast random
// automation (out-of-range and non-finite values included) and hostile input (NaN, infinity,
// full-scale squares, DC, silence after loud input, huge and denormal samples), and a return to
// finite output after samples at the largest float.
#include "ColourDriver.h"
#include "support/HostileInput.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace kyvsuite;

class EveryColourModel : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryColourModel, StaysFiniteUnderHostileInputAndAutomationAtEveryRate)
{
    const int id = GetParam();
    const auto descriptor = describeModel (id);
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        ColourEngine engine (id);
        engine.prepare (rate, 512);
        std::mt19937 random ((unsigned) (id * 1000 + (int) (rate / 1000)));
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        auto values = kyvtest::defaults (id);
        const int frames = 8 * 1500;
        for (int n = 0; n < frames; ++n)
        {
            kyvtest::automateRandomly (n, descriptor, values, random, unit);
            float l, r;
            kyvtest::hostileFrame (n, random, unit, l, r);
            engine.process (l, r, values.data());
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "id " << id << " at " << rate << ", frame " << n;
        }
    }
}

// Samples at the largest float may come out as infinity while they pass (the processor silences
// that), but no state may stay non-finite or stuck afterwards: once the burst has left the longest
// delay any colour model keeps (the pitch models' 30 ms latency plus their 50 ms grain window), the
// output is finite, and once it has rung out the model sounds as one that never saw it. The vocal
// enhancer's level follower takes longest: its 180 ms release needs about 16 s to come down from
// the largest float, as any level follower would.
TEST_P (EveryColourModel, ComesBackFromSamplesAtTheLargestFloat)
{
    const int id = GetParam();
    const auto d = describeModel (id);
    std::vector<float> driven = kyvtest::defaults (id);
    for (int k = 0; k < d.count - 2; ++k)
        driven[(size_t) k] = d.params[k].maximum; // the hardest drive, widest wow, most fold
    for (const auto& values : { kyvtest::defaults (id), driven })
    {
        ColourEngine hit (id), clean (id);
        hit.prepare (48000.0, 512);
        clean.prepare (48000.0, 512);
        std::mt19937 random ((unsigned) id);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        const float largest = std::numeric_limits<float>::max();
        const int frames = id == 49 ? 24 * 48000 : 30000;
        for (int n = 0; n < frames; ++n)
        {
            const bool burst = n >= 2000 && n < 2020;
            const float a = noise (random), b = noise (random);
            float l = burst ? ((n % 2) ? largest : -largest) : a;
            float r = burst ? largest : b;
            float cl = burst ? 0.0f : a, cr = burst ? 0.0f : b;
            hit.process (l, r, values.data());
            clean.process (cl, cr, values.data());
            if (n >= 6000)
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "id " << id << ", frame " << n;
            if (n >= frames - 1000)
            {
                ASSERT_NEAR (l, cl, 1e-4f) << "id " << id << ", frame " << n;
                ASSERT_NEAR (r, cr, 1e-4f) << "id " << id << ", frame " << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (ColourIds, EveryColourModel, ::testing::Values (21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });
