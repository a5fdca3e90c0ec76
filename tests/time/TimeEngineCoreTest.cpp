// The time engine's shared contract: line lengths and latency per rate (with the clamps), the
// Hilbert table, the decay gain, delay-line reads, parameter clamping, and an engine that
// is silent before it is prepared and leaves the samples of an id it does not serve untouched.
#include "TimeDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

using namespace kyvsuite;
using namespace kyvsuite::timeblocks;

TEST (TimeEngineCore, LinesAndLatencyAreSizedForTheClampedRate)
{
    struct Case { double rate; double actsAs; int32_t longLine, grain, tank, diffuser, flangerLatency; };
    const Case cases[] = {
        { 48000.0, 48000.0, 105856, 14416, 19456, 2896, 576 },
        { 44100.0, 44100.0, 97276, 13246, 17896, 2662, 530 },
        { 8000.0, 8000.0, 17856, 2416, 3456, 496, 96 },
        { 4000.0, 8000.0, 17856, 2416, 3456, 496, 96 },
        { 384000.0, 384000.0, 845056, 115216, 153856, 23056, 4608 },
        { 500000.0, 384000.0, 845056, 115216, 153856, 23056, 4608 },
        { (double) NAN, 48000.0, 105856, 14416, 19456, 2896, 576 },
        { (double) INFINITY, 48000.0, 105856, 14416, 19456, 2896, 576 },
    };
    for (const auto& c : cases)
    {
        // Every id gets the same pool; only the flanger (42) and the shifter (48) have latency.
        for (int id : { 31, 40, 42, 47, 48 })
        {
            TimeEngine e (id);
            e.prepare (c.rate, 512);
            ASSERT_EQ (e.sampleRate, c.actsAs) << c.rate;
            for (const auto& line : e.longLines) ASSERT_EQ (line.length(), c.longLine) << c.rate;
            for (const auto& line : e.grainLines) ASSERT_EQ (line.length(), c.grain) << c.rate;
            for (const auto& line : e.tankLines) ASSERT_EQ (line.length(), c.tank) << c.rate;
            for (const auto& line : e.diffuserLines) ASSERT_EQ (line.length(), c.diffuser) << c.rate;
            EXPECT_EQ (e.latency(), id == 42 ? c.flangerLatency : (id == 48 ? 64 : 0)) << id << " at " << c.rate;
        }
    }
}

TEST (TimeEngineCore, HilbertTableIsAWindowedQuarterCycleShifter)
{
    TimeEngine e (48);
    e.prepare (48000.0, 512);
    const float* c = e.hilbertCoefficients;
    for (int i = 0; i <= 64; i += 2)
    {
        EXPECT_EQ (c[64 + i], 0.0f) << i;
        EXPECT_EQ (c[64 - i], 0.0f) << i;
    }
    for (int i = 1; i <= 63; i += 2)
        EXPECT_EQ (c[64 + i], -c[64 - i]) << i;
    // 2 / (pi i) under the window: nearly 1 beside the centre, nearly 0 at the ends.
    EXPECT_NEAR (c[65], 0.6359911f, 1e-6f);
    EXPECT_NEAR (c[67], 0.2103272f, 1e-6f);
    EXPECT_NEAR (c[101], 0.0039222f, 1e-6f);
    EXPECT_NEAR (c[127], 2.1933e-6f, 1e-9f);

    // Measured as a filter: unit gain and a quarter cycle behind the 64-sample delay in mid-band.
    for (double f : { 0.1, 0.25, 0.4 })
    {
        std::complex<double> h;
        for (int j = 0; j < TimeEngine::hilbertLength; ++j)
            h += (double) c[j] * std::polar (1.0, -2.0 * M_PI * f * j);
        h *= std::polar (1.0, 2.0 * M_PI * f * 64.0);
        EXPECT_NEAR (std::abs (h), 1.0, 0.01) << f;
        EXPECT_NEAR (std::arg (h), -M_PI / 2.0, 1e-6) << f;
    }
}

TEST (TimeEngineCore, DecayGainFallsSixtyDecibelsInTheDecayTimeAndStaysBelowTheCap)
{
    // A loop of D samples passed T x rate / D times falls by a factor 1000.
    struct Case { double delay, seconds, rate; };
    for (const auto& c : { Case { 4800.0, 1.0, 48000.0 }, Case { 480.0, 1.0, 48000.0 }, Case { 1104.0, 2.5, 48000.0 },
                           Case { 9000.0, 0.15, 96000.0 } })
    {
        const double g = decayGain (c.delay, c.seconds, c.rate);
        EXPECT_NEAR (std::pow (g, c.seconds * c.rate / c.delay), 1e-3, 1e-8) << c.delay;
    }
    EXPECT_NEAR (decayGain (4800.0, 1.0, 48000.0), 0.5011872f, 1e-7f);
    // Short loops with long decays would come out above the cap.
    EXPECT_EQ (decayGain (1.0, 12.0, 48000.0), 0.9995f);
    EXPECT_EQ (decayGain (2.0, 12.0, 8000.0), 0.9995f);
    EXPECT_LT (decayGain (9253.0, 12.0, 48000.0), 0.9995f);
    EXPECT_EQ (decayGain (0.0, 12.0, 48000.0), 0.9995f);
}

TEST (TimeEngineCore, DelayReadsAtIntegerFractionalAndClampedPositions)
{
    DelayLine line;
    line.resize (16);
    for (int k = 1; k <= 21; ++k) // wraps once: the last 16 samples are 6 .. 21
        line.write ((float) k);

    // Before the next write, a delay of D gives the sample written D frames ago.
    EXPECT_EQ (line.read (1.0), 21.0f);
    EXPECT_EQ (line.read (5.0), 17.0f);
    EXPECT_EQ (line.read (6.0), 16.0f); // across the wrap
    EXPECT_EQ (line.read (2.25), 19.75f);
    EXPECT_EQ (line.read (5.5), 16.5f); // interpolates across the wrap
    // Limited to 1 .. N - 2.
    EXPECT_EQ (line.read (0.2), 21.0f);
    EXPECT_EQ (line.read (-3.0), 21.0f);
    EXPECT_EQ (line.read ((double) NAN), 21.0f);
    EXPECT_EQ (line.read (14.0), 8.0f);
    EXPECT_EQ (line.read (1e9), 8.0f);

    // A delay a hair beyond the write position lands on the last slot plus one: index 0.
    DelayLine fresh;
    fresh.resize (16);
    for (int k = 1; k <= 5; ++k)
        fresh.write ((float) k);
    EXPECT_EQ (fresh.read (5.0 + 1e-15), 1.0f);

    // Non-finite samples are stored as 0.
    line.write (INFINITY);
    line.write (NAN);
    EXPECT_EQ (line.read (1.0), 0.0f);
    EXPECT_EQ (line.read (2.0), 0.0f);
}

TEST (TimeEngineCore, FixedTapsReadWhatThePlainReadGivesAtEveryWriteIndex)
{
    // Every reverb's diffusers get a fixed tap at the usual rates.
    for (double sampleRate : { 8000.0, 44100.0, 48000.0, 384000.0 })
        for (int id : { 31, 32, 33, 34, 35, 40 })
        {
            TimeEngine e (id);
            e.prepare (sampleRate, 512);
            for (int k = 0; k < 12; ++k)
                if (std::isfinite (e.diffuserDelays[k]))
                    EXPECT_EQ (e.diffuserTaps[k].delay, e.diffuserDelays[k]) << id << " line " << k << " at " << sampleRate;
        }

    // The last delay's fraction rounds one way or the other with the write index (a tie from
    // 2^-44 upwards), so it must not be fixed; the others, clamped ones included, may be.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    for (double delay : { 16.8, 177.6, 0.3, 1.0, 2893.9, 5000.0, 1.0 + 0x1p-25 + 0x1p-45 })
    {
        DelayLine line;
        line.resize (2896);
        const auto tap = line.fixTap (delay);
        if (delay == 1.0 + 0x1p-25 + 0x1p-45)
            EXPECT_TRUE (std::isnan (tap.delay));
        for (int n = 0; n < 3 * 2896; ++n)
        {
            ASSERT_TRUE (line.tapPoint (tap, line.writeIndex) == line.locate (delay) || std::isnan (tap.delay)) << delay;
            ASSERT_EQ (line.read (delay, tap), line.read (delay)) << delay << " at " << n;
            line.write (u (random));
        }
    }
}

TEST (TimeEngineCore, FastModulatedReadsLandExactlyWhereStdSinPlacesThem)
{
    std::mt19937_64 random (13);
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    // The fast locator trusts its sine approximation to within 2^-50 on [0, 16), most of all next
    // to the quadrant boundaries where the reduction changes polynomial.
    std::vector<double> x (1 << 18), sines (x.size());
    for (size_t k = 0; k < x.size(); ++k)
        x[k] = k % 2 == 0 ? 16.0 * unit (random) : std::max (0.0, (double) (k % 21) * M_PI / 4.0 + (unit (random) - 0.5) * 1e-6);
    if (nearSines (x.data(), sines.data(), (int) x.size()))
        for (size_t k = 0; k < x.size(); ++k)
            ASSERT_LE (std::fabs (sines[k] - std::sin (x[k])), 0x1p-50) << x[k];

    // Lines of several lengths, the shortest only just long enough; delays inside, at and beyond
    // the limits; swings from none to far past the line; angles outside the approximation's range
    // too. Every read point must be the one std::sin gives.
    DelayLine lines[8];
    const int32_t lengths[8] = { 19456, 2896, 8, 17, 153856, 496, 19456, 2896 };
    for (int k = 0; k < 8; ++k)
    {
        lines[k].resize (lengths[k]);
        for (int32_t i = 0; i < lengths[k]; ++i)
            lines[k].write ((float) (unit (random) - 0.5));
    }
    const auto fast = fastestModulatedLocator();
    const double swings[] = { 0.0, 1e-3, 33.6, 268.8, 5e4, -7.0, (double) NAN, (double) INFINITY };
    for (int trial = 0; trial < 200000; ++trial)
    {
        double delays[8], angles[8];
        for (int k = 0; k < 8; ++k)
        {
            lines[k].writeIndex = (int32_t) (unit (random) * lengths[k]) % lengths[k];
            delays[k] = trial % 7 == 0 ? (unit (random) * 1.2 - 0.1) * lengths[k] : 1968.0 + 379.68 * k * unit (random);
            angles[k] = trial % 11 == 0 ? (unit (random) - 0.2) * 25.0 : 2.0 * M_PI * (unit (random) + 0.137 * k);
        }
        if (trial % 13 == 0)
            angles[trial % 8] = (double) NAN;
        const double swing = trial % 3 == 0 ? swings[(trial / 3) % 8] : 33.6 * unit (random);
        DelayLine::ReadPoint expected[8], got[8];
        locateModulatedPlain (lines, delays, angles, swing, expected, 8);
        fast (lines, delays, angles, swing, got, 8);
        for (int k = 0; k < 8; ++k)
        {
            ASSERT_TRUE (got[k] == expected[k]) << "lane " << k << " angle " << angles[k] << " delay " << delays[k]
                                                << " swing " << swing << ": " << got[k].index << " " << got[k].frac
                                                << " against " << expected[k].index << " " << expected[k].frac;
            ASSERT_EQ (got[k].next, expected[k].next);
        }
    }
}

TEST (TimeEngineCore, AllPassAndOnePoleMeetTheirResponses)
{
    // The all-pass keeps the energy of an impulse and spreads it out.
    DelayLine line;
    line.resize (64);
    double energy = 0.0;
    for (int n = 0; n < 4000; ++n)
    {
        const float y = line.allPass (n == 0 ? 1.0f : 0.0f, 7.0, 0.7f);
        energy += (double) y * y;
    }
    EXPECT_NEAR (energy, 1.0, 1e-5);

    // The one-pole's step response reaches 1 - 1/e after 1 / (2 pi f) seconds.
    const double rate = 48000.0, f = 100.0;
    const float step = onePoleStep (f, rate);
    float y = 0.0f;
    const int n = (int) std::lround (rate / (2.0 * M_PI * f));
    for (int i = 0; i < n; ++i)
        lowPass (y, 1.0f, step);
    EXPECT_NEAR (y, 1.0 - std::exp (-1.0), 2e-3);
    // Above 0.45 of the rate it is limited there; tiny states are stored as 0.
    EXPECT_EQ (onePoleStep (30000.0, rate), onePoleStep (0.45 * rate, rate));
    float tiny = 1e-26f;
    EXPECT_EQ (lowPass (tiny, 0.0f, 0.1f), 0.0f);
}

TEST (TimeEngineCore, UnpreparedEnginesAreSilentAndOtherIdsLeaveSamplesUntouched)
{
    const float inputs[][2] = { { 0.25f, -0.75f }, { NAN, INFINITY }, { 1e-40f, 3e38f } };
    auto untouched = [&] (TimeEngine& e, int id)
    {
        for (const auto& in : inputs)
        {
            float l = in[0], r = in[1];
            e.process (l, r, nullptr);
            EXPECT_EQ (std::memcmp (&l, &in[0], 4), 0) << id;
            EXPECT_EQ (std::memcmp (&r, &in[1], 4), 0) << id;
        }
        float l[3] = { 0.5f, NAN, 1.0f }, r[3] = { -0.5f, 2.0f, INFINITY };
        const float l0[3] = { 0.5f, NAN, 1.0f }, r0[3] = { -0.5f, 2.0f, INFINITY };
        e.processBlock (l, r, 3, nullptr);
        EXPECT_EQ (std::memcmp (l, l0, sizeof l), 0) << id;
        EXPECT_EQ (std::memcmp (r, r0, sizeof r), 0) << id;
    };
    for (int id = 31; id <= 48; ++id)
    {
        TimeEngine e (id);
        float l = 0.25f, r = NAN;
        e.process (l, r, nullptr);
        EXPECT_TRUE (l == 0.0f && r == 0.0f) << id;
        float bl[3] = { 0.5f, NAN, 1.0f }, br[3] = { -0.5f, 2.0f, INFINITY };
        e.processBlock (bl, br, 3, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE (bl[i] == 0.0f && br[i] == 0.0f) << id;
        EXPECT_EQ (e.latency(), 0);
    }
    for (int id : { -3, 0, 14, 30, 49, 99 })
    {
        TimeEngine e (id);
        e.prepare (48000.0, 512);
        untouched (e, id);
    }
}

TEST (TimeEngineCore, ParametersAreClampedAndNonFiniteOnesTakeTheDefault)
{
    // Id 31's decay (index 1): 0.15 to 12 s, default 2.5 s.
    struct Case { float value; float actsAs; };
    for (const auto& c : { Case { NAN, 2.5f }, Case { INFINITY, 2.5f }, Case { -INFINITY, 2.5f }, Case { 1e9f, 12.0f },
                           Case { -1e9f, 0.15f }, Case { 0.01f, 0.15f } })
    {
        auto hostile = kyvtest::defaults (31);
        auto reference = hostile;
        hostile[1] = c.value;
        reference[1] = c.actsAs;
        hostile[6] = reference[6] = 1.0f;
        EXPECT_EQ (kyvtest::timeImpulse (31, hostile, 6000).left, kyvtest::timeImpulse (31, reference, 6000).left) << c.value;
    }
    // Null values mean the defaults.
    EXPECT_EQ (kyvtest::timeImpulse (35, {}, 4000).left, kyvtest::timeImpulse (35, kyvtest::defaults (35), 4000).left);
}

TEST (TimeEngineCore, PrepareClearsEveryStateAndRestartsTheNoise)
{
    TimeEngine e (31);
    e.prepare (48000.0, 512);
    const auto values = kyvtest::defaults (31);
    std::vector<float> first;
    for (int round = 0; round < 2; ++round)
    {
        std::vector<float> out;
        for (int n = 0; n < 5000; ++n)
        {
            float l = n < 100 ? 0.5f : 0.0f, r = l;
            e.process (l, r, values.data());
            out.push_back (l);
        }
        if (round == 0)
            first = out;
        else
            EXPECT_EQ (out, first);
        e.nextNoise();
        e.prepare (48000.0, 512);
    }
    // The noise starts again from state 1: 1664525 + 1013904223 = 1015568748, top 24 bits / 2^23 - 1.
    EXPECT_FLOAT_EQ (e.nextNoise(), -0.52708900f);
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 100000; ++i)
    {
        const float x = e.nextNoise();
        lowest = std::min (lowest, x);
        highest = std::max (highest, x);
    }
    EXPECT_GE (lowest, -1.0f);
    EXPECT_LT (highest, 1.0f);
    EXPECT_LT (lowest, -0.999f);
    EXPECT_GT (highest, 0.999f);
}
