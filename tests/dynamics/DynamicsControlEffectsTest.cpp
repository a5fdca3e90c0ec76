// What each control of the static equalisers does, measured as the level of a sine on both
// channels: a bell has exactly its gain at its centre (its neighbours at 0 dB are unity), a shelf
// reaches its gain far from its corner, a pass filter takes a tone an octave or two beyond its
// corner down at 12 dB per octave, Output is a gain in dB and Mix a blend toward the dry sine.
// The mid/side shelves are fed the mid (the same on both sides) or the side (opposite signs).
// The dynamics models' gain stages, ratios, thresholds, saturation, filters and band splits move
// a settled tone (or the reduction meter) by what each stage gives; the limiter's lookahead is how
// early it turns down, the transient shaper's length and sensitivity how long it cuts a tail.
// Every dynamics and equaliser model's Mix (Blend for id 5) is a straight blend of the dry input
// and the processed pair, sample by sample.
#include "dynamics/DynamicsDriver.h"

#include "support/OnePoleResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

using namespace kyvtest;

namespace
{
constexpr double rate = 48000.0;

struct Range
{
    double low, high;
};
constexpr Range around (double centre, double tolerance) { return { centre - tolerance, centre + tolerance }; }

enum class Feed { both, side };

struct Move
{
    int id, param;
    float from, to;
    double frequency;
    Range change; // dB of the tone, to minus from, on both sides
    std::vector<std::pair<int, float>> others = {};
    Feed feed = Feed::both;
};

// dB of the tone in the last 0.1 s of 0.5 s, left and right.
std::pair<double, double> toneLevels (int id, const std::vector<std::pair<int, float>>& settings, double frequency, Feed feed,
                                      double amplitude = 0.1, float* reduction = nullptr)
{
    Driver d (id, rate);
    for (const auto& [k, v] : settings)
        d.values[(size_t) k] = v;
    const int n = (int) (0.5 * rate);
    const auto cycles = std::floor (0.1 * frequency);
    const auto window = (int) std::lround (cycles * rate / frequency);
    double cl = 0.0, sl = 0.0, cr = 0.0, sr = 0.0;
    for (int i = 0; i < n; ++i)
    {
        float l = (float) (amplitude * std::sin (2.0 * M_PI * frequency * i / rate));
        float r = feed == Feed::side ? -l : l;
        d.engine.process (l, r, d.values.data());
        if (i >= n - window)
        {
            const double w = 2.0 * M_PI * frequency * i / rate;
            cl += l * std::cos (w);
            sl += l * std::sin (w);
            cr += r * std::cos (w);
            sr += r * std::sin (w);
        }
    }
    const auto db = [window] (double c, double s) { return 20.0 * std::log10 (2.0 * std::sqrt (c * c + s * s) / window + 1e-30); };
    if (reduction != nullptr)
        *reduction = d.engine.overallReduction();
    return { db (cl, sl), db (cr, sr) };
}

std::vector<Move> moves()
{
    std::vector<Move> m;
    // Scalvin: each bell at its band; the scale moves the bands; a higher Q narrows them.
    const double scalvin[] = { 60.0, 180.0, 540.0, 1600.0, 4800.0, 12000.0 };
    for (int k = 0; k < 6; ++k)
        m.push_back ({ 15, k, 0.0f, 6.0f, scalvin[k], around (6.0, 0.02) });
    m.push_back ({ 15, 6, 1.0f, 0.5f, 270.0, { 6.0, 11.0 }, { { 2, 12.0f } } });
    m.push_back ({ 15, 7, 1.0f, 4.0f, 400.0, { -12.0, -3.0 }, { { 2, 12.0f } } });
    // Dozmar: each bell at its band, the master trim.
    const double dozmar[] = { 31.0, 63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 3000.0, 4000.0, 6000.0, 8000.0, 16000.0 };
    for (int k = 0; k < 12; ++k)
        m.push_back ({ 16, k, 0.0f, 6.0f, dozmar[k], around (6.0, 0.02) });
    m.push_back ({ 16, 12, 0.0f, -12.0f, 1000.0, around (-12.0, 0.01) });
    // Elbrith: boost and cut shelves below 80 Hz (the cut at 1.8 times the corner), the high
    // bell at 8 kHz, the high cut shelf at 1.3 times it, the output.
    m.push_back ({ 11, 0, 0.0f, 6.0f, 15.0, { 5.5, 6.02 } });
    m.push_back ({ 11, 1, 0.0f, 6.0f, 15.0, { -6.02, -5.5 } });
    m.push_back ({ 11, 3, 0.0f, 6.0f, 8000.0, around (6.0, 0.02) });
    // (Before, 4 kHz lies an octave below the 8 kHz bell of Q 0.7 and already gets some of it.)
    m.push_back ({ 11, 5, 8000.0f, 4000.0f, 4000.0, { 2.5, 4.5 }, { { 3, 6.0f } } });
    m.push_back ({ 11, 6, 0.7f, 3.0f, 5000.0, { -9.0, -1.0 }, { { 3, 12.0f } } });
    m.push_back ({ 11, 7, 0.0f, -12.0f, 1000.0, around (-12.0, 0.01) });
    // Elbrith's low shelves follow Low Frequency: at 300 Hz the boost reaches 100 Hz.
    m.push_back ({ 11, 2, 30.0f, 300.0f, 100.0, { 3.0, 6.1 }, { { 0, 6.0f } } });
    // Hollin: high-pass (two octaves below a 400 Hz corner), low shelf at 110 Hz, the bell and its
    // frequency and Q, the high shelf at 9 kHz, output and mix.
    m.push_back ({ 12, 0, 20.0f, 400.0f, 100.0, { -25.0, -22.0 } });
    m.push_back ({ 12, 1, 0.0f, 6.0f, 30.0, { 5.0, 6.02 } });
    m.push_back ({ 12, 3, 0.0f, 6.0f, 1000.0, around (6.0, 0.02) });
    m.push_back ({ 12, 2, 1000.0f, 4000.0f, 4000.0, { 8.0, 12.02 }, { { 3, 12.0f } } });
    m.push_back ({ 12, 4, 0.8f, 4.0f, 1500.0, { -10.0, -2.0 }, { { 3, 12.0f } } });
    m.push_back ({ 12, 5, 0.0f, 6.0f, 20000.0, { 5.0, 6.02 } });
    m.push_back ({ 12, 6, 0.0f, -12.0f, 1000.0, around (-12.0, 0.01) });
    m.push_back ({ 12, 7, 100.0f, 0.0f, 1000.0, around (-12.0, 0.02), { { 3, 12.0f } } });
    // Zephane: the shelf's gain far above its corner; a lower corner reaches further down.
    m.push_back ({ 13, 1, 0.0f, 6.0f, 22000.0, { 5.0, 6.02 }, { { 0, 4000.0f } } });
    m.push_back ({ 13, 0, 16000.0f, 2000.0f, 5000.0, { 4.0, 12.02 }, { { 1, 12.0f } } });
    m.push_back ({ 13, 3, 0.0f, -12.0f, 1000.0, around (-12.0, 0.01) });
    m.push_back ({ 13, 4, 100.0f, 0.0f, 20000.0, around (-12.0, 0.05), { { 1, 12.0f }, { 0, 2000.0f } } });
    // Parrow: the mid shelves act on the mid only, the side shelves on the side only.
    m.push_back ({ 18, 0, 0.0f, 6.0f, 15.0, { 5.5, 6.02 } });
    m.push_back ({ 18, 0, 0.0f, 6.0f, 15.0, around (0.0, 0.01), {}, Feed::side });
    m.push_back ({ 18, 2, 0.0f, 6.0f, 15.0, { 5.5, 6.02 }, {}, Feed::side });
    m.push_back ({ 18, 2, 0.0f, 6.0f, 15.0, around (0.0, 0.01) });
    m.push_back ({ 18, 1, 0.0f, 6.0f, 22000.0, { 5.0, 6.02 } });
    m.push_back ({ 18, 1, 0.0f, 6.0f, 22000.0, around (0.0, 0.01), {}, Feed::side });
    m.push_back ({ 18, 3, 0.0f, 6.0f, 22000.0, { 5.0, 6.02 }, {}, Feed::side });
    m.push_back ({ 18, 3, 0.0f, 6.0f, 22000.0, around (0.0, 0.01) });
    m.push_back ({ 18, 4, 180.0f, 1000.0f, 400.0, { 3.0, 12.02 }, { { 0, 12.0f } } });
    m.push_back ({ 18, 5, 6000.0f, 1500.0f, 4000.0, { 3.0, 12.02 }, { { 1, 12.0f } } });
    m.push_back ({ 18, 6, 0.0f, -12.0f, 1000.0, around (-12.0, 0.01) });
    return m;
}
} // namespace

TEST (EqualiserControls, EachControlMovesTheToneByWhatItsFilterGives)
{
    for (const auto& m : moves())
    {
        auto before = m.others, after = m.others;
        before.push_back ({ m.param, m.from });
        after.push_back ({ m.param, m.to });
        const auto a = toneLevels (m.id, before, m.frequency, m.feed), b = toneLevels (m.id, after, m.frequency, m.feed);
        const auto where = std::to_string (m.id) + " " + kyvsuite::describeModel (m.id).params[m.param].name + " at "
                           + std::to_string ((int) m.frequency) + " Hz" + (m.feed == Feed::side ? " (side)" : "");
        for (double change : { b.first - a.first, b.second - a.second })
        {
            EXPECT_GE (change, m.change.low) << where;
            EXPECT_LE (change, m.change.high) << where;
        }
    }
}

namespace
{
// Fundamental of tanh (drive x a sin) / drive over a, in dB: what a soft saturation leaves of a sine.
double saturatedFundamentalDb (double a, double drive)
{
    double sum = 0.0;
    const int steps = 4096;
    for (int i = 0; i < steps; ++i)
    {
        const double t = 2.0 * M_PI * (i + 0.5) / steps;
        sum += std::tanh (drive * a * std::sin (t)) / drive * std::sin (t);
    }
    return 20.0 * std::log10 (2.0 * sum / steps / a);
}

// Bilinear-warped band-pass of quality q at centre fc, dB at f.
double bandPassDb (double f, double fc, double q)
{
    const double x = std::tan (M_PI * f / rate) / std::tan (M_PI * fc / rate);
    return -10.0 * std::log10 (1.0 + q * q * (x - 1.0 / x) * (x - 1.0 / x));
}

enum class Measure { level, reduction }; // dB of the tone on each side, or the reduction meter

struct Turn
{
    int id, param;
    float from, to;
    double frequency, amplitude;
    Measure measure;
    Range change;
    std::vector<std::pair<int, float>> others = {};
};

// Settled steady tones (0.4 s in): the gain stages are exact, the compressors' reductions move by
// their slope times the level change their detectors see, the filters by their responses.
const std::vector<Turn> turns = {
    // Output trims and make-up gains, after every detector.
    { 2, 4, 0.0f, -12.0f, 1000.0, 0.1, Measure::level, around (-12.0, 0.01) },
    { 3, 6, 0.0f, 12.0f, 1000.0, 0.1, Measure::level, around (12.0, 0.01) },
    { 4, 6, 0.0f, -12.0f, 1000.0, 0.01, Measure::level, around (-12.0, 0.01) },
    { 5, 5, 0.0f, -12.0f, 1000.0, 0.01, Measure::level, around (-12.0, 0.01), { { 0, 0.0f }, { 3, 100.0f } } },
    { 6, 4, 0.0f, -12.0f, 1000.0, 0.1, Measure::level, around (-12.0, 0.01) },
    { 10, 6, 0.0f, 12.0f, 1000.0, 0.01, Measure::level, around (12.0, 0.01), { { 2, 0.0f }, { 3, 0.0f }, { 4, 0.0f } } },
    // A hard knee 24 dB over the threshold: 4:1 takes 18 dB, 2:1 12 (at a quarter of the rate the
    // detector sees every other sample at the peak; a fast attack and slow release hold it there).
    { 3, 1, 4.0f, 2.0f, 12000.0, 0.5, Measure::level, around (6.0, 0.05), { { 0, -30.0f }, { 5, 0.0f }, { 2, 0.1f }, { 3, 1500.0f } } },
    // Drive on a quiet tone far under the threshold is plain gain; warmth 1 saturates at 4 x.
    { 4, 0, 0.0f, 12.0f, 1000.0, 0.01, Measure::level, around (12.0, 0.02), { { 5, 0.0f } } },
    { 4, 5, 0.0f, 1.0f, 1000.0, 0.3, Measure::level,
      around (saturatedFundamentalDb (0.3, 4.0) - saturatedFundamentalDb (0.3, 1.0), 0.1), { { 0, 0.0f }, { 1, 0.0f } } },
    // The tone low-pass (Q 0.707) two octaves under 8 kHz takes about 24 dB.
    { 5, 4, 18000.0f, 2000.0f, 8000.0, 0.01, Measure::level, { -30.0, -20.0 }, { { 0, 0.0f }, { 3, 100.0f } } },
    // A -50 dB tone: closed 10 dB under a -40 dB threshold (7 dB per dB, capped at the 60 dB
    // range), open under a -60 dB one; a 5 ms release lets the gain settle.
    { 7, 0, -40.0f, -60.0f, 1000.0, std::pow (10.0, -50.0 / 20.0), Measure::level, around (60.0, 0.05), { { 3, 5.0f } } },
    // At 6 dB below full scale in the band: 18 dB over a -24 dB threshold at 8:1, or at a -6 dB
    // threshold inside the 6 dB knee (0.875 x 3 x 3 / 12).
    { 8, 1, -24.0f, -6.0f, 6000.0, 0.5, Measure::level, around (0.875 * 18.0 - 0.875 * 9.0 / 12.0, 0.1), { { 0, 6000.0f }, { 2, 24.0f } } },
    // Listening to the band two octaves below its centre: a higher Q narrows it.
    { 8, 4, 1.0f, 4.0f, 1500.0, 0.5, Measure::level,
      around (bandPassDb (1500.0, 6000.0, 4.0) - bandPassDb (1500.0, 6000.0, 1.0), 0.05), { { 0, 6000.0f }, { 3, 1.0f }, { 1, 0.0f } } },
    // Three bands, 4:1 (slope 0.75): the crossovers move how much of a 1 kHz tone (-12 dB) each
    // band's detector sees; each band's threshold moves its own reduction only.
    { 10, 0, 100.0f, 400.0f, 1000.0, 0.25, Measure::reduction,
      around (0.75 * (onePoleDb (1000.0, 400.0, rate) - onePoleDb (1000.0, 100.0, rate)), 0.1), { { 2, -48.0f }, { 3, 0.0f }, { 4, 0.0f }, { 5, 4.0f } } },
    { 10, 1, 1200.0f, 12000.0f, 1000.0, 0.25, Measure::reduction,
      around (0.75 * (onePoleDb (1000.0, 12000.0, rate, true) - onePoleDb (1000.0, 1200.0, rate, true)), 0.1),
      { { 2, 0.0f }, { 3, 0.0f }, { 4, -48.0f }, { 5, 4.0f } } },
    { 10, 3, -30.0f, -40.0f, 1000.0, 0.25, Measure::reduction, around (7.5, 0.05), { { 2, 0.0f }, { 4, 0.0f }, { 5, 4.0f } } },
    { 10, 4, -30.0f, -40.0f, 12000.0, 0.25, Measure::reduction, around (7.5, 0.05), { { 2, 0.0f }, { 3, 0.0f }, { 5, 4.0f } } },
};
} // namespace

TEST (DynamicsControls, EachControlMovesTheSettledToneOrReductionByWhatItsStageGives)
{
    for (const auto& t : turns)
    {
        auto before = t.others, after = t.others;
        before.push_back ({ t.param, t.from });
        after.push_back ({ t.param, t.to });
        float ra = 0.0f, rb = 0.0f;
        const auto a = toneLevels (t.id, before, t.frequency, Feed::both, t.amplitude, &ra);
        const auto b = toneLevels (t.id, after, t.frequency, Feed::both, t.amplitude, &rb);
        const auto where = std::to_string (t.id) + " " + kyvsuite::describeModel (t.id).params[t.param].name;
        const auto changes = t.measure == Measure::level ? std::vector<double> { b.first - a.first, b.second - a.second }
                                                         : std::vector<double> { (double) rb - ra };
        for (double change : changes)
        {
            EXPECT_GE (change, t.change.low) << where;
            EXPECT_LE (change, t.change.high) << where;
        }
    }
}

TEST (DynamicsControls, MixBlendsTheDryInputAndTheProcessedPairSampleBySample)
{
    // Mix 0 is the input itself (the limiter's late by its look-ahead); 30 percent is 0.7 of it and
    // 0.3 of the fully wet output. Loud, then 60 dB down, so that the gate closes too.
    for (int id = 2; id <= 20; ++id)
    {
        const auto d = kyvsuite::describeModel (id);
        int mix = -1;
        for (int k = 0; k < d.count; ++k)
            if (std::string (d.params[k].id) == (id == 5 ? "blend" : "mix"))
                mix = k;
        if (id == 11 || id == 15 || id == 16)
        {
            EXPECT_EQ (mix, -1) << id; // always fully wet
            continue;
        }
        ASSERT_GE (mix, 0) << id;
        const float full = d.params[mix].maximum;
        // Settings under which the model does change this signal (the defaults of these leave it be).
        const std::vector<std::pair<int, float>> audible = id == 7 ? std::vector<std::pair<int, float>> { { 0, -20.0f } }
                                                          : id == 9 ? std::vector<std::pair<int, float>> { { 3, 12.0f } }
                                                          : id == 13 ? std::vector<std::pair<int, float>> { { 1, 12.0f } }
                                                          : id == 18 ? std::vector<std::pair<int, float>> { { 1, 12.0f } }
                                                                     : std::vector<std::pair<int, float>> {};
        const auto render = [&] (float value)
        {
            Driver driver (id, rate);
            for (const auto& [k, v] : audible)
                driver.values[(size_t) k] = v;
            driver.values[(size_t) mix] = value;
            std::pair<std::vector<float>, std::vector<float>> out;
            for (int i = 0; i < 9600; ++i)
            {
                const auto t = (double) i / rate;
                float l = (float) (0.6 * std::sin (2.0 * M_PI * 220.0 * t) * (i < 4800 ? 1.0 : 0.001));
                float r = (float) (0.3 * std::sin (2.0 * M_PI * 3300.0 * t + 1.0));
                driver.engine.process (l, r, driver.values.data());
                out.first.push_back (l);
                out.second.push_back (r);
            }
            return out;
        };
        const auto dry = render (0.0f), wet = render (full), blend = render (0.3f * full);
        kyvsuite::DynamicsEngine probe (id);
        probe.prepare (rate, 512);
        const auto late = (size_t) probe.latency();
        double worst = 0.0, wetDifference = 0.0;
        for (size_t i = 0; i < dry.first.size(); ++i)
        {
            const auto t = (double) (i - late) / rate;
            const auto l = (float) (0.6 * std::sin (2.0 * M_PI * 220.0 * t) * (i - late < 4800 ? 1.0 : 0.001));
            const auto r = (float) (0.3 * std::sin (2.0 * M_PI * 3300.0 * t + 1.0));
            ASSERT_EQ (dry.first[i], i < late ? 0.0f : l) << id << " at " << i;
            ASSERT_EQ (dry.second[i], i < late ? 0.0f : r) << id << " at " << i;
            worst = std::max ({ worst, std::fabs (blend.first[i] - (0.7 * dry.first[i] + 0.3 * wet.first[i])),
                                std::fabs (blend.second[i] - (0.7 * dry.second[i] + 0.3 * wet.second[i])) });
            wetDifference = std::max (wetDifference, (double) std::fabs (wet.first[i] - dry.first[i]));
        }
        EXPECT_LT (worst, 1e-6) << id;
        EXPECT_GT (wetDifference, 1e-5) << id << ": the settings do change the sound";
    }
}

TEST (DynamicsControls, LookaheadIsHowLongBeforeAPeakTheLimiterTurnsDown)
{
    // A quiet level, then one 22 dB over the ceiling: the delayed quiet output starts falling the
    // lookahead (rounded to whole samples) before the loud part leaves.
    for (float lookahead : { 0.1f, 2.0f, 7.5f, 10.0f })
    {
        Driver d (9, rate, { { 0, -6.0f }, { 1, lookahead }, { 3, 0.0f } });
        const int step = 4800, latency = d.engine.latency();
        int firstTurnedDown = -1;
        for (int n = 0; n < step + latency && firstTurnedDown < 0; ++n)
            if (n > latency && std::fabs (d.frame (n < step ? 0.05f : 4.0f)) < 0.05f * 0.999f)
                firstTurnedDown = n;
            else if (n <= latency)
                d.frame (n < step ? 0.05f : 4.0f);
        ASSERT_GE (firstTurnedDown, 0) << lookahead;
        EXPECT_NEAR ((step + latency - firstTurnedDown) * 1000.0 / rate, lookahead, 0.5 * 1000.0 / rate) << lookahead;
    }
}

TEST (DynamicsControls, TransientShaperLengthAndSensitivitySetHowLongATailIsCut)
{
    // Sustain -18 dB: after a loud note the quieter tail is cut while the slow follower, falling
    // with time constant Length, stays well above the fast one; the time until the tail is back to
    // within 9 dB scales with Length (the fast follower's 20 ms fall hardly counts). A higher floor (Sensitivity) stops the cut sooner.
    const auto cutMs = [] (float length, float sensitivity)
    {
        Driver d (6, rate, { { 0, 0.0f }, { 1, -18.0f }, { 2, sensitivity }, { 3, length } });
        d.hold (0.5f, 9600);
        const float tail = 0.01f;
        double last = -1.0; // the cut builds up as the fast follower falls, then fades
        for (int n = 0; n < 3 * 48000; ++n)
            if (d.frame (tail) / tail < kyvtest::gainOf (-9.0))
                last = n * 1000.0 / rate;
        return last;
    };
    const double shortCut = cutMs (100.0f, 50.0f), longCut = cutMs (400.0f, 50.0f);
    EXPECT_NEAR (longCut / shortCut, 4.0, 0.1);
    EXPECT_LT (cutMs (100.0f, 100.0f), 0.8 * cutMs (100.0f, 0.0f));
}
