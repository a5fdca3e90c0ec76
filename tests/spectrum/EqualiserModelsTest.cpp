// The static equalisers (ids 11, 12, 13, 15, 16, 18) driven through the engine directly:
// neutral settings pass audio, mix 0 is the dry signal, band frequencies obey the 0.45 x rate
// limit, the console high-pass is always present and the mid/side matrix neither leaks nor loses.
#include "engine/EngineMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>

using namespace kyvsuite;
using kyvtest::defaults;
using kyvtest::impulseResponse;
using kyvtest::magnitudeDbAt;

namespace
{
using Settings = std::vector<std::pair<int, float>>;

// Starts from the model's defaults and overwrites by parameter index. Indices are not checked, so
// they must lie within the table; a repeated index keeps its last value.
std::vector<float> valuesFor (int id, const Settings& settings)
{
    auto v = defaults (id);
    for (auto [index, value] : settings)
        v[(size_t) index] = value;
    return v;
}

struct Noise
{
    // The fixed seed makes each new Noise repeat the same sequence, so a failing sample index can
    // be reproduced.
    std::mt19937 rng { 11 };
    std::uniform_real_distribution<float> dist { -1.0f, 1.0f };
    float operator()() { return dist (rng); }
};

// Feeds stereo noise through a freshly prepared engine; check (input l, input r, output l, output r).
template <typename Check>
void processNoise (DynamicsEngine& engine, const std::vector<float>& values, int frames, Check check)
{
    Noise noise;
    for (int i = 0; i < frames; ++i)
    {
        const float a = noise(), b = noise();
        // The engine overwrites its arguments, so the inputs stay in a and b for the check.
        float l = a, r = b;
        engine.process (l, r, values.data());
        check (a, b, l, r);
    }
}
} // namespace

TEST (EqualiserModels, NeutralSettingsPassTheInputWithinRounding)
{
    struct Case
    {
        int id;
        Settings settings;
    };
    // The settings move frequencies, widths and slopes but leave the gains at zero, so a section
    // must cancel out wherever it is tuned.
    const Case cases[] = {
        { 11, {} },
        { 11, { { 2, 300.0f }, { 5, 16000.0f }, { 6, 3.0f } } },
        { 13, { { 0, 2000.0f }, { 2, 0.25f } } },
        { 13, { { 0, 20000.0f }, { 2, 1.0f } } },
        { 15, { { 6, 1.5f }, { 7, 10.0f } } },
        { 15, { { 6, 0.5f }, { 7, 0.25f } } },
        { 16, {} },
        { 18, { { 4, 40.0f }, { 5, 16000.0f } } },
    };
    for (const auto& c : cases)
    {
        DynamicsEngine engine (c.id);
        engine.prepare (44100.0, 512);
        processNoise (engine, valuesFor (c.id, c.settings), 4000, [&] (float a, float b, float l, float r) {
            // An ASSERT inside the lambda leaves only the lambda; the noise loop keeps running and
            // may report further samples.
            ASSERT_NEAR (l, a, 2e-6f) << "id " << c.id;
            ASSERT_NEAR (r, b, 2e-6f) << "id " << c.id;
        });
        // A static equaliser has no gain reduction or band movement to report, and it must add no
        // delay.
        EXPECT_EQ (engine.overallReduction(), 0.0f) << c.id;
        EXPECT_EQ (engine.latency(), 0) << c.id;
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ (engine.bandValue (band), 0.0f) << c.id;
    }
}

TEST (EqualiserModels, MixZeroReturnsTheDrySignalBitForBit)
{
    struct Case
    {
        int id;
        Settings settings;
    };
    const Case cases[] = {
        { 12, { { 0, 400.0f }, { 3, 12.0f }, { 7, 0.0f } } },
        { 13, { { 1, 18.0f }, { 3, -6.0f }, { 4, 0.0f } } },
        { 18, { { 0, 9.0f }, { 3, -18.0f }, { 6, 6.0f }, { 7, 0.0f } } },
    };
    for (const auto& c : cases)
    {
        DynamicsEngine engine (c.id);
        engine.prepare (48000.0, 512);
        processNoise (engine, valuesFor (c.id, c.settings), 2000, [&] (float a, float b, float l, float r) {
            // Comparing bytes is stricter than ==, which would accept -0.0 for 0.0. The large
            // gains in the table make any leftover of the filtered signal show.
            ASSERT_EQ (std::memcmp (&l, &a, sizeof (float)), 0) << c.id;
            ASSERT_EQ (std::memcmp (&r, &b, sizeof (float)), 0) << c.id;
        });
    }
}

// A single bell has exactly its gain at its (limited) design frequency.
TEST (EqualiserModels, BandsSitAtTheirFrequencyLimitedToPoint45TimesTheRate)
{
    struct Case
    {
        int id;
        Settings settings;
        double rate;
        double frequency;
        double expectedDb;
    };
    // For id 15, index 6 scales the band frequencies: 1.5 puts the band at index 5 on 18000 Hz,
    // and 0.5 puts the one at index 1 on 90 Hz. At 44.1 kHz 18000 is under the 19845 Hz limit; at
    // 32 kHz the limit of 14400 Hz applies.
    const Case cases[] = {
        { 16, { { 11, 15.0f } }, 44100.0, 16000.0, 15.0 },  // below 0.45 x rate: designed as asked
        { 16, { { 11, 15.0f } }, 32000.0, 14400.0, 15.0 },  // 16 kHz limited to 14.4 kHz
        { 16, { { 4, -15.0f } }, 48000.0, 500.0, -15.0 },
        { 15, { { 5, 12.0f }, { 6, 1.5f } }, 44100.0, 18000.0, 12.0 },
        { 15, { { 5, 12.0f }, { 6, 1.5f } }, 32000.0, 14400.0, 12.0 },
        { 15, { { 1, -9.0f }, { 6, 0.5f }, { 7, 4.0f } }, 48000.0, 90.0, -9.0 },
    };
    for (const auto& c : cases)
    {
        // The response has to die away within 16384 samples, about 0.34 s at 48 kHz, or the
        // cut-off tail would disturb the reading.
        const auto h = impulseResponse (c.id, valuesFor (c.id, c.settings), c.rate, 16384);
        EXPECT_NEAR (magnitudeDbAt (h, c.frequency, c.rate), c.expectedDb, 0.01)
            << "id " << c.id << " at " << c.rate << " Hz";
    }
}

TEST (EqualiserModels, ConsoleHighPassCutsEvenWithAllGainsAtZero)
{
    const auto h = impulseResponse (12, valuesFor (12, { { 0, 200.0f } }), 48000.0, 48000);
    // -3.01 dB is a magnitude of 0.707, the corner of a second-order section with that Q.
    EXPECT_NEAR (magnitudeDbAt (h, 200.0, 48000.0), -3.01, 0.02);
    // Two octaves below the corner the ideal value is -10 log10 (1 + 4^4), about -24.1 dB, so -23
    // leaves a small margin.
    EXPECT_LT (magnitudeDbAt (h, 50.0, 48000.0), -23.0); // second order: about 12 dB per octave
    EXPECT_NEAR (magnitudeDbAt (h, 5000.0, 48000.0), 0.0, 0.01);
}

TEST (EqualiserModels, MidSideSideGainsIgnoreMonoAndIdenticalShelvesDoNotLeak)
{
    DynamicsEngine sideOnly (18);
    sideOnly.prepare (48000.0, 512);
    const auto sideCut = valuesFor (18, { { 2, -18.0f }, { 3, -18.0f } });
    DynamicsEngine both (18);
    both.prepare (48000.0, 512);
    // Mid and side get the same gains: 6 dB on both low shelves and -4 dB on both high ones. With
    // equal filters, right = mid - side stays zero when the right input is zero; any mismatch
    // between the two paths would leak into it.
    const auto sameShelves = valuesFor (18, { { 0, 6.0f }, { 2, 6.0f }, { 1, -4.0f }, { 3, -4.0f } });
    Noise noise;
    for (int i = 0; i < 4000; ++i)
    {
        const float x = noise();
        float l = x, r = x;
        sideOnly.process (l, r, sideCut.data());
        ASSERT_NEAR (l, x, 2e-6f) << i; // mono: side = 0, so side shelves do nothing
        ASSERT_NEAR (r, x, 2e-6f) << i;

        float bl = x, br = 0.0f;
        both.process (bl, br, sameShelves.data());
        ASSERT_NEAR (br, 0.0f, 2e-6f) << i; // left-only input stays on the left
    }
}

// An infinity that enters a recursive filter can stay in its state as NaN and spoil all later
// output. The test overloads one engine, then compares it with a fresh one on the same signal to
// show that the state recovers.
TEST (EqualiserModels, MidSideRecoversFromInputsNearTheLargestFloat)
{
    // Left + right of two samples near the float maximum overflows before any section runs.
    const auto v = valuesFor (18, { { 0, 18.0f }, { 3, 18.0f } });
    DynamicsEngine hit (18), fresh (18);
    hit.prepare (48000.0, 512);
    fresh.prepare (48000.0, 512);
    for (int i = 0; i < 8; ++i)
    {
        // 3.4e38 is just under the largest float, about 3.403e38, so equal left and right samples
        // sum to infinity.
        float l = i % 2 ? 3.4e38f : -3.4e38f, r = l;
        hit.process (l, r, v.data());
    }
    float worst = 0.0f;
    for (int i = 0; i < 48000 * 4; ++i)
    {
        const float x = 0.3f * std::sin ((float) i * 0.01f);
        // Opposite signs make mid exactly zero and put the sine into side. Mid is the path that
        // was overloaded, so anything left in its state shows as a difference between the engines.
        float l1 = x, r1 = -x, l2 = x, r2 = -x;
        hit.process (l1, r1, v.data());
        fresh.process (l2, r2, v.data());
        // Output must be finite from the first sample after the overload, not just once the
        // filters have settled.
        ASSERT_TRUE (std::isfinite (l1) && std::isfinite (r1)) << i;
        // The first three of the four seconds are time to settle; only the last one counts towards
        // the comparison.
        if (i > 48000 * 3)
            worst = std::max (worst, std::max (std::abs (l1 - l2), std::abs (r1 - r2)));
    }
    EXPECT_LT (worst, 1e-4f);
}
