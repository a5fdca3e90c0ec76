// Properties every dynamics and EQ model (ids 2 to 20) keeps at every supported rate: finite output
// and meters under fast random automation (out-of-range and non-finite values included) and hostile
// input (NaN, infinity, full-scale squares, DC, silence after loud input, huge samples); only id 9 has latency and
// only id 17 writes band values.
#include "DynamicsDriver.h"
#include "support/HostileInput.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace kyvsuite;

class EveryDynamicsModel : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryDynamicsModel, StaysFiniteUnderHostileInputAndAutomationAtEveryRate)
{
    const int id = GetParam();
    const auto descriptor = describeModel (id);
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        DynamicsEngine engine (id);
        engine.prepare (rate, 512);
        EXPECT_EQ (engine.latency(), id == 9 ? (int) std::ceil (rate * 0.01) : 0) << rate;

        std::mt19937 random ((unsigned) (id * 1000 + (int) (rate / 1000)));
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        auto values = kyvtest::defaults (id);
        // Seven phases of hostile input, 1500 frames each, then noise again: the model must be back.
        const int frames = 8 * 1500;
        for (int n = 0; n < frames; ++n)
        {
            kyvtest::automateRandomly (n, descriptor, values, random, unit);
            float l, r;
            kyvtest::hostileFrame (n, random, unit, l, r);
            engine.process (l, r, values.data());
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "id " << id << " at " << rate << ", frame " << n;
            ASSERT_TRUE (std::isfinite (engine.overallReduction())) << "id " << id << " at " << rate << ", frame " << n;
            ASSERT_GE (engine.overallReduction(), 0.0f) << id;
            for (int b = 0; b < 4; ++b)
                ASSERT_TRUE (id == 17 ? std::isfinite (engine.bandValue (b)) : engine.bandValue (b) == 0.0f) << id;
        }
    }
}

// Samples at the largest float may come out as infinity while they last (the processor silences
// that), but no model may keep a non-finite state afterwards and stay broken until the next prepare.
TEST_P (EveryDynamicsModel, ComesBackFromSamplesAtTheLargestFloat)
{
    const int id = GetParam();
    DynamicsEngine engine (id);
    engine.prepare (48000.0, 512);
    const auto values = kyvtest::defaults (id);
    std::mt19937 random ((unsigned) id);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    const float largest = std::numeric_limits<float>::max();
    for (int n = 0; n < 24000; ++n)
    {
        const bool burst = n >= 2000 && n < 2020;
        float l = burst ? ((n % 2) ? largest : -largest) : noise (random);
        float r = burst ? largest : noise (random);
        engine.process (l, r, values.data());
        if (n >= 2100)
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "id " << id << ", frame " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Ids2To20, EveryDynamicsModel, ::testing::Range (2, 21),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });
