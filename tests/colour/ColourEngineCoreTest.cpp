// The colour engine's frame around the models: latency and decimation per rate, sanitised input,
// the output stage's dry path, the running clock, the shared noise, the cabinet response made in
// prepare, and the caches that must never change a sample.
#include "ColourDriver.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <random>

using namespace kyvsuite;
using namespace kyvtest;

TEST (ColourCore, LatencyAndDecimationFollowTheRate)
{
    struct Case { double rate; int tape; int pitch; int decimation; };
    for (const auto& c : { Case { 44100.0, 176, 1323, 5 }, Case { 48000.0, 192, 1440, 6 }, Case { 96000.0, 384, 2880, 12 },
                           Case { 11025.0, 44, 330, 1 }, Case { 15999.0, 63, 479, 1 }, Case { 22050.0, 88, 661, 2 } })
        for (int id : { 21, 22, 23, 24, 29, 30, 49, 50, 51, 52, 53, 54 })
        {
            ColourEngine e (id);
            e.prepare (c.rate, 512);
            const int expected = (id == 21 || id == 23) ? c.tape : ((id == 50 || id == 51) ? c.pitch : 0);
            EXPECT_EQ (e.latency(), expected) << "id " << id << " at " << c.rate;
            EXPECT_EQ (e.decimationFactor, c.decimation) << c.rate;
            EXPECT_EQ (e.tapeDelay[1].size(), (size_t) (0.12 * c.rate) + 4) << c.rate;
            EXPECT_EQ (e.roomDelay[0].size(), (size_t) (0.1 * c.rate) + 4) << c.rate;
        }
}

TEST (ColourCore, ConstructionSetsTheCountAndTheInitialState)
{
    for (int id = 21; id <= 54; ++id)
    {
        if (id > 30 && id < 49)
            continue;
        ColourEngine e (id);
        EXPECT_EQ (e.parameterCount, describeModel (id).count) << id;
        EXPECT_EQ (e.noiseState, 73919u);
        EXPECT_EQ (e.decimationFactor, 6);
        EXPECT_EQ (e.sampleRate, 48000.0);
        EXPECT_EQ (e.latency(), 0);
        EXPECT_TRUE (e.impulseResponse.empty());
        EXPECT_EQ (e.mainRatio, 1.0f);
    }
    EXPECT_EQ (ColourEngine (21).parameterCount, 7);
    EXPECT_EQ (ColourEngine (30).parameterCount, 6);
    EXPECT_EQ (ColourEngine (27).parameterCount, 5);
}

TEST (ColourCore, MixZeroGivesTheDryPairDelayedByTheLatency)
{
    const auto [left, right] = noisePair (3000, 5);
    for (double rate : { 44100.0, 48000.0 })
        for (int id : builtColourIds())
        {
            ColourDriver d (id, rate);
            d.setOutputAndMix (6.0f, 0.0f);
            const auto [l, r] = d.run (left, right);
            const size_t latency = (size_t) d.engine.latency();
            for (size_t n = 0; n < left.size(); ++n)
            {
                ASSERT_EQ (l[n], n >= latency ? left[n - latency] : 0.0f) << "id " << id << " frame " << n;
                ASSERT_EQ (r[n], n >= latency ? right[n - latency] : 0.0f) << "id " << id << " frame " << n;
            }
        }
}

TEST (ColourCore, NonFiniteInputActsAsSilence)
{
    // Every model sees NaN or an infinity exactly as it sees 0, also in the caller's variable.
    std::mt19937 random (9);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int id : { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54 })
    {
        ColourEngine hostile (id), clean (id);
        hostile.prepare (48000.0, 512);
        clean.prepare (48000.0, 512);
        for (int n = 0; n < 2000; ++n)
        {
            const bool bad = n % 7 == 3 || (n > 1000 && n < 1100);
            const float a = noise (random), b = noise (random);
            float hl = bad ? (n % 2 ? INFINITY : -INFINITY) : a, hr = bad ? NAN : b;
            float cl = bad ? 0.0f : a, cr = bad ? 0.0f : b;
            hostile.process (hl, hr, nullptr);
            clean.process (cl, cr, nullptr);
            ASSERT_EQ (hl, cl) << "id " << id << " frame " << n;
            ASSERT_EQ (hr, cr) << "id " << id << " frame " << n;
        }
    }
}

TEST (ColourCore, RunningClockWrapsAfterAThousandSeconds)
{
    ColourEngine e (22);
    e.prepare (48000.0, 512);
    EXPECT_EQ (e.clock, 0.0);
    float l = 0.0f, r = 0.0f;
    e.process (l, r, nullptr);
    EXPECT_EQ (e.clock, 1.0 / 48000.0);

    e.clock = 1000.0 - 0.5 / 48000.0;
    e.process (l, r, nullptr);
    EXPECT_GT (e.clock, 0.0);
    EXPECT_NEAR (e.clock, 0.5 / 48000.0, 1e-9);
    e.process (l, r, nullptr);
    EXPECT_NEAR (e.clock, 1.5 / 48000.0, 1e-9);

    // Exactly 1000 is kept: only a value above it wraps.
    e.clock = 1000.0 - 1.0 / 48000.0;
    e.process (l, r, nullptr);
    EXPECT_NEAR (e.clock, 1000.0, 1e-9);

    e.prepare (44100.0, 512);
    EXPECT_EQ (e.clock, 0.0);
}

TEST (ColourCore, NoiseRunsOnAcrossPreparesAndAdvancesOncePerChannelAndFrame)
{
    // The cassette's hiss draws once per channel even with Noise at 0, and prepare leaves the
    // sequence where it was.
    auto xorshift = [] (uint32_t s) { s ^= s << 13; s ^= s >> 17; s ^= s << 5; return s; };
    ColourDriver d (23, 48000.0, { { 2, 0.0f } });
    uint32_t expected = 73919u;
    for (int n = 0; n < 100; ++n)
    {
        d.runMono ({ 0.1f });
        expected = xorshift (xorshift (expected));
    }
    EXPECT_EQ (d.engine.noiseState, expected);
    d.engine.prepare (96000.0, 512);
    EXPECT_EQ (d.engine.noiseState, expected);

    // The value range: -1 up to below 1, mean near 0.
    double sum = 0.0, low = 1.0, high = -1.0;
    for (int n = 0; n < 100000; ++n)
    {
        const double v = d.engine.noise();
        sum += v;
        low = std::min (low, v);
        high = std::max (high, v);
    }
    EXPECT_GE (low, -1.0);
    EXPECT_LT (low, -0.999);
    EXPECT_LE (high, 1.0);
    EXPECT_GT (high, 0.999);
    EXPECT_NEAR (sum / 100000.0, 0.0, 0.01);
}

TEST (ColourCore, ProceduralCabinetResponseIsMadeOnceAndKept)
{
    // Without a loaded response the cabinet is 256 taps of a 2400 Hz and a 0.35 x 420 Hz sine
    // under exp (-1800 t), scaled so that the taps' magnitudes add up to 1 / 0.45: the sound of
    // Boxwell's default, pinned tap by tap at the rate of the first prepare.
    ColourEngine e (21);
    e.prepare (48000.0, 512);
    ASSERT_EQ (e.impulseResponse.size(), 256u);
    std::vector<double> expected (256);
    double sum = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const double t = (double) i / 48000.0;
        expected[i] = (std::sin (2.0 * M_PI * 2400.0 * t) + 0.35 * std::sin (2.0 * M_PI * 420.0 * t)) * std::exp (-1800.0 * t);
        sum += std::fabs (expected[i]);
    }
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (e.impulseResponse[i], expected[i] / (0.45 * sum), 2e-6) << "tap " << i;

    const auto made = e.impulseResponse;
    e.prepare (96000.0, 512);
    EXPECT_EQ (e.impulseResponse, made);

    const float loaded[] = { 0.5f, 0.25f };
    e.setImpulseResponse (loaded, 2);
    e.prepare (44100.0, 512);
    EXPECT_EQ (e.impulseResponse, std::vector<float> ({ 0.5f, 0.25f }));

    e.setImpulseResponse (nullptr, 0);
    EXPECT_EQ (e.impulseResponse, std::vector<float> ({ 1.0f }));
    std::vector<float> longResponse (5000, 0.1f);
    e.setImpulseResponse (longResponse.data(), longResponse.size());
    EXPECT_EQ (e.impulseResponse.size(), 2048u);
}

// Float arguments whose vector tanh differs from tanh() in any bit, among count bit patterns
// (a multiple of 8) from first on, stride apart.
static uint64_t tanhLaneMismatches (void (*lanes) (float*) noexcept, uint32_t first, uint64_t count, uint32_t stride)
{
    uint64_t mismatches = 0;
    for (uint64_t n = 0; n < count; n += 8)
    {
        float arguments[8], v[8], expected[8];
        for (int i = 0; i < 8; ++i)
        {
            const auto bits = (uint32_t) (first + (n + (uint64_t) i) * stride);
            std::memcpy (&arguments[i], &bits, sizeof (float));
            v[i] = arguments[i];
            expected[i] = ColourEngine::tanh (arguments[i]);
        }
        lanes (v);
        for (int i = 0; i < 8; ++i)
            if (std::memcmp (&v[i], &expected[i], sizeof (float)) != 0 && mismatches++ < 5)
                ADD_FAILURE() << std::hexfloat << "tanh of " << arguments[i] << ": " << v[i] << " instead of " << expected[i];
    }
    return mismatches;
}

TEST (ColourCore, VectorTanhIsTanhToTheBit)
{
    // The shaper evaluates its curves' tanh four lanes at a time with a formula of its own; each
    // lane must give exactly the float tanh() gives. A spread of bit patterns over the whole float
    // range (NaNs and infinities included), and every float near tanh()'s switch to its series
    // at 1/16 and near the clamp at 20, on both instruction sets.
    for (auto* lanes : { &ColourEngine::tanhLanes, &ColourEngine::tanhLanesPortable })
    {
        EXPECT_EQ (tanhLaneMismatches (lanes, 0, 8ull << 20, 509), 0u);
        for (float centre : { 0.0625f, -0.0625f, 20.0f, -20.0f })
        {
            uint32_t bits;
            std::memcpy (&bits, &centre, sizeof (float));
            EXPECT_EQ (tanhLaneMismatches (lanes, bits - 65536, 131072, 1), 0u) << centre;
        }
    }
}

// Every one of the 2^32 floats (about a minute per instruction set):
// kyv_colour_tests --gtest_also_run_disabled_tests --gtest_filter='*EveryFloat*'
TEST (ColourCore, DISABLED_VectorTanhIsTanhToTheBitOnEveryFloat)
{
    for (auto* lanes : { &ColourEngine::tanhLanes, &ColourEngine::tanhLanesPortable })
        EXPECT_EQ (tanhLaneMismatches (lanes, 0, 1ull << 32, 1), 0u);
}

TEST (ColourCore, RunsOfFramesEqualFrameByFrameWithValuesClamped)
{
    const auto [left, right] = noisePair (4000, 3);
    for (int id : builtColourIds())
    {
        const auto d = describeModel (id);
        // The shaper models evaluate their curves for several frames at once in a run: runs of
        // every length (shorter and longer than the engine's own pieces), at the defaults, at
        // values outside the ranges, and driven (every control at 80 % of its range).
        std::vector<float> outside (maxParameters), driven (maxParameters);
        for (int k = 0; k < d.count; ++k)
        {
            outside[(size_t) k] = k % 3 == 0 ? NAN : (k % 3 == 1 ? d.params[k].maximum + 100.0f : -1.0e30f);
            driven[(size_t) k] = d.params[k].minimum + 0.8f * (d.params[k].maximum - d.params[k].minimum);
        }
        for (const float* values : { (const float*) nullptr, (const float*) outside.data(), (const float*) driven.data() })
        {
            ColourEngine single (id), runs (id);
            single.prepare (48000.0, 512);
            runs.prepare (48000.0, 512);
            auto el = left, er = right, rl = left, rr = right;
            for (size_t n = 0; n < el.size(); ++n)
                single.process (el[n], er[n], values);
            for (size_t start = 0, size = 1; start < rl.size(); start += size, size = size * 3 % 701 + 1)
            {
                const size_t n = std::min (size, rl.size() - start);
                runs.processBlock (rl.data() + start, rr.data() + start, (int) n, values);
            }
            EXPECT_EQ (rl, el) << id;
            EXPECT_EQ (rr, er) << id;
            for (float x : el)
                ASSERT_TRUE (std::isfinite (x)) << id;
        }
    }
}

TEST (ColourCore, OversampledShaperHasTheResponseOfItsInterpolationAndTwoLowPasses)
{
    // At 1e-4 the master tape with flat controls and no drive is the shaper (a linear tanh)
    // followed by the DC blocker. Expected, for x[n] = e^(jwn): sub-sample k of frame n is
    // c_k = (1 - k/4) e^(-jw) + k/4 times e^(jwn); the two one-poles at four times the rate have
    // the impulse response h[i] = K^2 (i + 1) a^i; the kept value is the fourth sub-sample.
    const double rate = 48000.0;
    const double fc = (double) (float) (0.42 * rate);
    const double a = std::exp (-2.0 * M_PI * fc / (4.0 * rate)), k = 1.0 - a;
    for (double f : { 1000.0, 5000.0, 12000.0, 18000.0, 22000.0 })
    {
        const double w = 2.0 * M_PI * f / rate;
        std::complex<double> expected = 0.0;
        for (int sub = 1; sub <= 4; ++sub)
        {
            const auto c = (1.0 - sub / 4.0) * std::polar (1.0, -w) + sub / 4.0;
            std::complex<double> sum = 0.0;
            for (int q = 0; q < 400; ++q)
            {
                const int i = 4 * q + 4 - sub;
                sum += k * k * (i + 1.0) * std::pow (a, i) * std::polar (1.0, -w * q);
            }
            expected += c * sum;
        }
        expected *= (1.0 - std::polar (1.0, -w)) / (1.0 - 0.995 * std::polar (1.0, -w)); // DC blocker

        ColourDriver d (22, rate, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f }, { 3, 1.0f } });
        const int n = 9600;
        const auto y = d.runMono (sine (1e-4, f, rate, n));
        // In-phase and quadrature parts of the last 0.1 s against the input sine.
        double re = 0.0, im = 0.0;
        for (int i = n - 4800; i < n; ++i)
        {
            re += y[(size_t) i] * std::sin (w * i);
            im += y[(size_t) i] * std::cos (w * i);
        }
        const std::complex<double> measured (2.0 * re / 4800.0 / 1e-4, 2.0 * im / 4800.0 / 1e-4);
        EXPECT_NEAR (std::abs (measured), std::abs (expected), 2e-3) << f;
        EXPECT_NEAR (std::arg (measured), std::arg (expected), 2e-3) << f;
    }
}
