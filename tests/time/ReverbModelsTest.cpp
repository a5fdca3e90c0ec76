// The six reverbs measured from their output: where the first sound arrives (predelay), how long
// the energy takes to fall 60 dB (decay), how damping darkens the tail, width 0 giving mono, mix 0
// giving the dry input, the room's early and late halves apart, and the shimmer's octave.
#include "TimeDriver.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>

using namespace kyvsuite;
using kyvtest::Stereo;

namespace
{
constexpr double rate = 48000.0;

// Where each reverb keeps its controls (-1: a constant stands in).
struct Roles
{
    int id;
    int size, decay, predelay, damping, modulation, width;
};
const Roles reverbs[] = {
    { 31, 0, 1, 2, 3, -1, 5 },
    { 32, -1, 0, 2, 3, 4, 5 },
    { 33, -1, 1, -1, 2, -1, 5 },
    { 34, 0, 3, 4, 2, -1, 5 },
    { 35, 0, 1, 5, 4, 2, 3 },
    { 40, 4, 1, -1, 3, -1, 5 },
};

// Defaults with the wet signal alone at the output.
std::vector<float> wetOnly (int id)
{
    auto v = kyvtest::defaults (id);
    v[(size_t) describeModel (id).count - 1] = 1.0f;
    return v;
}

Stereo noise (size_t frames, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    Stereo s { std::vector<float> (frames), std::vector<float> (frames) };
    for (size_t n = 0; n < frames; ++n)
    {
        s.left[n] = u (random);
        s.right[n] = u (random);
    }
    return s;
}

Stereo renderInput (int id, const std::vector<float>& values, const Stereo& in)
{
    return kyvtest::timeRender (id, values, in.left.size(), [&] (size_t n, float& l, float& r) { l = in.left[n]; r = in.right[n]; });
}
} // namespace

TEST (Reverbs, FirstSoundArrivesThePredelayAfterTheModelsOwnShortestPath)
{
    // The model's own first arrival with no predelay, in samples at 48 kHz: the shortest line
    // (chamber, shimmer 23 ms; hall comb 41 ms; spring waveguide 31 ms), the plate's 39 ms output
    // tap, the room's first image tap (3.1 ms, read after the write and interpolated).
    const std::pair<int, size_t> arrivals[] = { { 31, 1104 }, { 32, 1872 }, { 33, 1488 }, { 34, 147 }, { 35, 1968 }, { 40, 1104 } };
    for (const auto& r : reverbs)
    {
        size_t own = 0;
        for (const auto& a : arrivals)
            if (a.first == r.id)
                own = a.second;
        auto v = wetOnly (r.id);
        if (r.modulation >= 0)
            v[(size_t) r.modulation] = 0.0f;
        if (r.predelay < 0)
        {
            EXPECT_EQ (kyvtest::firstNonZero (kyvtest::timeImpulse (r.id, v, 4000).left), own) << r.id;
            continue;
        }
        for (float ms : { 0.0f, 0.0005f, 0.002f, 10.0f, 200.0f })
        {
            v[(size_t) r.predelay] = ms;
            // Below 0.001 ms the input goes in undelayed; any larger predelay is at least one sample.
            // The room's first sound is an image tap, which reads the lines at its own delay plus the
            // predelay, unclamped.
            const auto samples = (size_t) std::lround (ms * 48.0f);
            const size_t predelay = r.id == 34 || ms < 0.001f ? samples : std::max<size_t> (1, samples);
            const auto out = kyvtest::timeImpulse (r.id, v, 12000);
            EXPECT_EQ (kyvtest::firstNonZero (out.left), own + predelay) << r.id << " at " << ms << " ms";
        }

        // Not only the first sample: the whole response moves by the predelay.
        v[(size_t) r.predelay] = 0.0f;
        const auto undelayed = kyvtest::timeImpulse (r.id, v, 6000);
        v[(size_t) r.predelay] = 10.0f;
        const auto delayed = kyvtest::timeImpulse (r.id, v, 6000);
        for (size_t n = 480; n < 6000; ++n)
            ASSERT_NEAR (delayed.left[n], undelayed.left[n - 480], 1e-6f) << r.id << " at " << n;
    }
}

TEST (Reverbs, EnergyFallsSixtyDecibelsInTheDecayTime)
{
    // Bright damping and no modulation, so that the decay gains alone set the slope; the damping
    // still takes a little off the top on every pass, so the tails come out slightly short. The
    // plate's gains are set for loops that count each all-pass as a plain delay, but an all-pass
    // holds energy longer than its delay: its tail comes out longer than Decay.
    for (const auto& r : reverbs)
        for (float seconds : { 0.8f, 3.0f })
        {
            auto v = wetOnly (r.id);
            v[(size_t) r.decay] = seconds;
            v[(size_t) r.damping] = 18000.0f;
            if (r.modulation >= 0)
                v[(size_t) r.modulation] = 0.0f;
            if (r.id == 40)
                v[2] = 0.0f; // no shimmer feedback: the plain network
            if (r.id == 34)
                v[1] = 1.0f; // the late network alone: the image taps are a burst of early energy
            const auto out = kyvtest::timeImpulse (r.id, v, (size_t) (rate * (seconds * 1.6 + 0.5)));
            const double arrival = (double) kyvtest::firstNonZero (out.left) / rate;
            const double ratio = (kyvtest::decayCurveSixtyDb (out.left, rate) - arrival) / seconds;
            if (r.id == 32)
            {
                EXPECT_GT (ratio, 1.0) << seconds << " s";
                EXPECT_LT (ratio, 1.5) << seconds << " s";
            }
            else
            {
                EXPECT_GT (ratio, 0.85) << r.id << " at " << seconds << " s";
                EXPECT_LT (ratio, 1.05) << r.id << " at " << seconds << " s";
            }
        }
}

TEST (Reverbs, DampingDarkensTheTail)
{
    for (const auto& r : reverbs)
    {
        double change[2];
        for (int bright = 0; bright < 2; ++bright)
        {
            auto v = wetOnly (r.id);
            v[(size_t) r.damping] = bright ? 18000.0f : 1500.0f;
            const auto out = kyvtest::timeImpulse (r.id, v, 48000);
            const size_t start = kyvtest::firstNonZero (out.left);
            change[bright] = kyvtest::brightness (out.left, 24000, 48000) / kyvtest::brightness (out.left, start, start + 2400);
        }
        EXPECT_LT (change[0], 0.5) << r.id;
        EXPECT_LT (change[0], 0.5 * change[1]) << r.id;
    }
}

TEST (Reverbs, WidthZeroIsMonoAndMixZeroIsTheDryInputExactly)
{
    const auto in = noise (6000, 5);
    for (const auto& r : reverbs)
    {
        auto v = wetOnly (r.id);
        v[(size_t) r.width] = 0.0f;
        const auto mono = renderInput (r.id, v, in);
        EXPECT_EQ (mono.left, mono.right) << r.id;

        v = kyvtest::defaults (r.id);
        v[(size_t) describeModel (r.id).count - 1] = 0.0f;
        const auto dry = renderInput (r.id, v, in);
        EXPECT_EQ (dry.left, in.left) << r.id;
        EXPECT_EQ (dry.right, in.right) << r.id;

        // And the wet signal is really there and stereo at width 1.
        const auto wet = renderInput (r.id, wetOnly (r.id), in);
        EXPECT_NE (wet.left, wet.right) << r.id;
    }
}

TEST (Reverbs, RoomEarlyLateZeroIsTheSixImageTapsAndOneIsTheNetworkAlone)
{
    auto v = wetOnly (34); // predelay 15 ms = 720 samples
    v[1] = 0.0f;
    const auto early = kyvtest::timeImpulse (34, v, 24000);
    // The last tap sits at 4.8 + 4.7 x 5 = 28.3 ms past the predelay; nothing of the ringing
    // network comes after it, and the interpolated taps keep their weights' sum.
    const size_t lastTap = 720 + 1359;
    double sum = 0.0;
    for (size_t n = 0; n < early.left.size(); ++n)
    {
        if (n > lastTap)
            ASSERT_EQ (early.left[n], 0.0f) << n;
        sum += early.left[n];
    }
    EXPECT_NEAR (sum, 0.24 + 0.215 + 0.19 + 0.165 + 0.14 + 0.115, 1e-5);

    // The network's shortest line is 11 ms (528 samples) past the predelay; it rings long after.
    v[1] = 1.0f;
    const auto late = kyvtest::timeImpulse (34, v, 24000);
    EXPECT_EQ (kyvtest::firstNonZero (late.left), 720u + 528u);
    EXPECT_GT (kyvtest::brightness (late.left, 12000, 24000), 0.0);
}

TEST (Reverbs, ShimmerWithoutFeedbackIsTheChamberWithoutPredelay)
{
    auto shimmer = kyvtest::defaults (40);
    shimmer[2] = 0.0f;
    shimmer[4] = 1.3f;
    auto chamber = kyvtest::defaults (31);
    chamber[0] = 1.3f;
    chamber[2] = 0.0f;
    chamber[4] = 0.65f;
    const auto in = noise (20000, 9);
    const auto a = renderInput (40, shimmer, in);
    const auto b = renderInput (31, chamber, in);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

namespace
{
double powerAt (const std::vector<float>& x, size_t begin, size_t end, double frequency)
{
    std::complex<double> sum;
    for (size_t n = begin; n < end; ++n)
        sum += (double) x[n] * std::polar (1.0, -2.0 * M_PI * frequency * (double) n / rate);
    return std::norm (sum);
}
} // namespace

TEST (Reverbs, ShimmerShiftsTheRecirculatedSoundByItsInterval)
{
    // A 400 Hz tone for 0.3 s, then the tail between 0.8 and 1.4 s: each pass through the
    // feedback path moves it by the shift, so the octave above (or below) outgrows the tone.
    const auto tone = [] (size_t n, float& l, float& r) { l = r = n < 14400 ? 0.5f * (float) std::sin (2.0 * M_PI * 400.0 * (double) n / rate) : 0.0f; };
    struct Case { float shift; double target; };
    for (const auto& c : { Case { 12.0f, 800.0 }, Case { -12.0f, 200.0 } })
    {
        auto v = wetOnly (40);
        v[0] = c.shift;
        v[2] = 0.8f;
        v[3] = 18000.0f;
        const auto shifted = kyvtest::timeRender (40, v, 67200, tone);
        v[0] = 0.0f;
        const auto plain = kyvtest::timeRender (40, v, 67200, tone);
        const double gainShifted = powerAt (shifted.left, 38400, 67200, c.target) / powerAt (shifted.left, 38400, 67200, 400.0);
        const double gainPlain = powerAt (plain.left, 38400, 67200, c.target) / powerAt (plain.left, 38400, 67200, 400.0);
        EXPECT_GT (gainShifted, 1.0) << c.shift;
        EXPECT_GT (gainShifted, 20.0 * gainPlain) << c.shift;
    }
}

TEST (Reverbs, CachedCoefficientsGiveThePlainPathsSamples)
{
    // The plain path computes every exponential and power afresh on each frame, and every sine with
    // std::sin; the engine keeps coefficients while their inputs stay put and finds the hall's
    // modulated read points faster. Gliding, jumping and steady values must give the same bits.
    for (const auto& r : reverbs)
    {
        const auto d = describeModel (r.id);
        TimeEngine cached (r.id), plain (r.id);
        cached.prepare (rate, 512);
        plain.prepare (rate, 512);
        plain.locateModulated = timeblocks::locateModulatedPlain;
        std::mt19937 random ((unsigned) r.id);
        std::uniform_real_distribution<float> u (-0.5f, 0.5f);
        auto v = kyvtest::defaults (r.id);
        for (int n = 0; n < 30000; ++n)
        {
            if (n < 10000) // every control gliding across its range
                for (int k = 0; k < d.count; ++k)
                    v[(size_t) k] = d.params[k].minimum + (d.params[k].maximum - d.params[k].minimum) * (float) n / 10000.0f;
            else if (n < 20000 && n % 700 == 0) // jumps
                v[(size_t) (n / 700) % (size_t) d.count] = d.params[(n / 700) % d.count].minimum;
            float l1 = u (random), r1 = u (random), l2 = l1, r2 = r1;
            plain.forgetCoefficients();
            plain.process (l1, r1, v.data());
            cached.process (l2, r2, v.data());
            ASSERT_EQ (l1, l2) << r.id << " at " << n;
            ASSERT_EQ (r1, r2) << r.id << " at " << n;
        }
    }
}

TEST (Reverbs, HugeAndNonFiniteInputLeavesEveryStateFiniteAtEveryRate)
{
    // Every damping state and every sample held in a line is looked at after each phase: full-scale
    // floats, then NaN and infinities, then clicks; the clicks still come out.
    const auto everyStateFinite = [] (const kyvsuite::TimeEngine& e)
    {
        for (float s : e.dampingStates)
            if (! std::isfinite (s))
                return false;
        for (const auto* lines : { &e.longLines[0], &e.longLines[1], &e.grainLines[0], &e.grainLines[1] })
            for (float s : lines->buffer)
                if (! std::isfinite (s))
                    return false;
        for (const auto& line : e.tankLines)
            for (float s : line.buffer)
                if (! std::isfinite (s))
                    return false;
        for (const auto& line : e.diffuserLines)
            for (float s : line.buffer)
                if (! std::isfinite (s))
                    return false;
        return true;
    };
    for (double sampleRate : { 8000.0, 44100.0, 384000.0 })
        for (const auto& r : reverbs)
        {
            auto v = wetOnly (r.id);
            v[(size_t) r.decay] = 12.0f;
            if (r.size >= 0)
                v[(size_t) r.size] = 2.0f;
            kyvsuite::TimeEngine e (r.id);
            e.prepare (sampleRate, 512);
            const auto phaseLength = (size_t) (sampleRate / 10.0);
            double late = 0.0;
            for (size_t n = 0; n < 6 * phaseLength; ++n)
            {
                const size_t phase = n / phaseLength;
                float l, rr;
                if (phase == 0) { l = (n % 2) ? 3.4028235e38f : -3.4028235e38f; rr = 3.4028235e38f; }
                else if (phase == 1) { l = NAN; rr = (n % 2) ? INFINITY : -INFINITY; }
                else { l = (n % 100 == 0) ? 0.5f : 0.0f; rr = -l; }
                e.process (l, rr, v.data());
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (rr)) << r.id << " at " << n << ", " << sampleRate;
                if (phase == 5)
                    late += std::fabs (l) + std::fabs (rr);
                if ((n + 1) % phaseLength == 0)
                    ASSERT_TRUE (everyStateFinite (e)) << r.id << " after phase " << phase << ", " << sampleRate;
            }
            EXPECT_GT (late, 0.0) << r.id << " at " << sampleRate; // not stuck silent
        }
}
