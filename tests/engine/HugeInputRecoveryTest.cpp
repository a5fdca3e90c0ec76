// Every effect model comes back from input no signal reaches (one sample at the float maximum,
// 1.3 ms at +40 dBFS, 1.3 ms near 1e38): within a second of its end the output is finite and
// differs from a fresh engine's on the same ordinary signal by less than -40 dB of its level.
// Every model is silent before its first prepare.
#include "shell/Engine.h"
#include "shell/ModelDescriptor.h"
#include "support/WindowLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace kyvsuite;

namespace
{
constexpr double rate = 48000.0;

// A steady tone with some noise at about -10 dBFS, different in the two channels.
void ordinary (size_t n, float& l, float& r)
{
    uint32_t h = (uint32_t) n * 2654435761u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const float noise = (float) (h & 0xffff) / 65535.0f * 2.0f - 1.0f;
    const float tone = (float) std::sin (2.0 * M_PI * 220.0 * (double) n / rate);
    l = 0.25f * tone + 0.1f * noise;
    r = 0.25f * tone - 0.1f * noise;
}

std::vector<float> settingsFor (int id)
{
    const auto d = describeModel (id);
    std::vector<float> v (maxParameters, 0.0f);
    for (int k = 0; k < d.count; ++k)
    {
        const std::string name = d.params[k].id;
        v[(size_t) k] = d.params[k].defaultValue;
        // A reverb or an echo answers a click at the input ceiling with a tail 80 dB over full
        // scale that falls at its own rate: that ringing is the model's sound, so these models
        // run at their shortest decay and without feedback here.
        if (id >= 31 && id <= 40 && name == "decay")
            v[(size_t) k] = d.params[k].minimum;
        if (id >= 36 && id <= 40 && name == "feedback")
            v[(size_t) k] = 0.0f;
    }
    return v;
}

struct Burst
{
    const char* what;
    float amplitude; // alternating in sign
    size_t frames;
};

const Burst bursts[] = {
    { "one sample at the float maximum", 3.4028235e38f, 1 },
    { "1.3 ms at +40 dBFS", 100.0f, 62 },
    { "1.3 ms near 1e38", 1.0e38f, 62 },
};
} // namespace

class EveryEffectModel : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryEffectModel, ComesBackWithinASecondOfInputNoSignalReaches)
{
    const int id = GetParam();
    const auto values = settingsFor (id);
    // Velmora's power follower releases in the power domain and its smoothed reduction releases
    // (programme level + 1) times slower, both as specified: from a click at its detector's
    // ceiling it takes about six seconds, not one.
    const double recovery = id == 4 ? 6.0 : 1.0;
    // The pitch models' grains keep the phase any click gives them, which moves a steady tone's
    // level by a decibel: their reference hears a full-scale click in place of the burst, and
    // only the level is compared. Every other model must give the fresh engine's waveform.
    const bool referenceClicks = id == 50 || id == 51;

    for (const auto& burst : bursts)
    {
        auto hit = createEngine (id), reference = createEngine (id);
        hit->prepare (rate, 512);
        reference->prepare (rate, 512);
        const size_t start = 24000, end = start + burst.frames;
        const size_t from = end + (size_t) (recovery * rate), to = from + 24000;
        std::vector<float> hitLeft (to), hitRight (to), refLeft (to), refRight (to);
        for (size_t n = 0; n < to; ++n)
        {
            float l, r;
            ordinary (n, l, r);
            float rl = l, rr = r;
            if (n >= start && n < end)
            {
                const float sign = n % 2 ? 1.0f : -1.0f;
                l = r = sign * burst.amplitude;
                rl = rr = referenceClicks ? sign : 0.0f;
            }
            hit->process (l, r, values.data());
            reference->process (rl, rr, values.data());
            hitLeft[n] = l;
            hitRight[n] = r;
            refLeft[n] = rl;
            refRight[n] = rr;
            if (n >= end)
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "id " << id << ", " << burst.what << ", frame " << n;
        }
        for (const auto* channel : { &hitLeft, &hitRight })
        {
            const auto& got = *channel;
            const auto& expected = channel == &hitLeft ? refLeft : refRight;
            if (referenceClicks)
            {
                EXPECT_NEAR (kyvtest::windowDb (got, from, to), kyvtest::windowDb (expected, from, to), 0.1) << "id " << id << ", " << burst.what;
                continue;
            }
            std::vector<float> difference (to);
            for (size_t n = from; n < to; ++n)
                difference[n] = got[n] - expected[n];
            EXPECT_LT (kyvtest::windowDb (difference, from, to), kyvtest::windowDb (expected, from, to) - 40.0)
                << "id " << id << ", " << burst.what << ": the difference from a fresh engine, against its level";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Ids2To54, EveryEffectModel, ::testing::Range (2, 55),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });

TEST (EveryModel, IsSilentBeforeItsFirstPrepare)
{
    for (int id = 2; id <= 62; ++id)
    {
        auto engine = createEngine (id);
        const auto values = settingsFor (id);
        engine->noteOn (60, 1.0f);
        float l = 0.5f, r = -0.25f;
        engine->process (l, r, values.data());
        EXPECT_TRUE (l == 0.0f && r == 0.0f) << "id " << id;
        float left[300], right[300];
        for (int i = 0; i < 300; ++i)
            left[i] = right[i] = 0.3f;
        engine->processBlock (left, right, 300, nullptr);
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE (left[i] == 0.0f && right[i] == 0.0f) << "id " << id << ", frame " << i;
    }
}
