// What each control of the static equalisers does, measured as the level of a sine on both
// channels: a bell has exactly its gain at its centre (its neighbours at 0 dB are unity), a shelf
// reaches its gain far from its corner, a pass filter takes a tone an octave or two beyond its
// corner down at 12 dB per octave, Output is a gain in dB and Mix a blend toward the dry sine.
// The mid/side shelves are fed the mid (the same on both sides) or the side (opposite signs).
// Every dynamics and equaliser model's Mix (Blend for id 5) is a straight blend of the dry input
// and the processed pair, sample by sample.
#include "dynamics/DynamicsDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
std::pair<double, double> toneLevels (int id, const std::vector<std::pair<int, float>>& settings, double frequency, Feed feed)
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
        float l = (float) (0.1 * std::sin (2.0 * M_PI * frequency * i / rate));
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
