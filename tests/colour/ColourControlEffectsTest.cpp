// What each colour control does to the sound, measured from the output of both channels:
// - every control of every model moves a level, a harmonic or a band the way its model says,
//   by an amount bounded from the model's own description (one table row per control move);
// - Output is a level in dB and Mix a straight blend of the dry and the processed pair;
// - each channel is made from its own input only (a silent side stays silent);
// - the sign of a bias or an offset sets which half of the wave is squeezed;
// - a sample rate no host sends (below 8 kHz) is taken as 44.1 kHz.
#include "colour/ColourDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kyvtest;
using kyvsuite::describeModel;

namespace
{
constexpr double rate = 48000.0;

enum class Probe
{
    tone,      // dB of the stimulus frequency in the output
    harmonic2, // dB of the 2nd harmonic over the fundamental
    harmonic3, // dB of the 3rd harmonic over the fundamental
    residual,  // dB of everything but the fundamental (quantising and sampling noise)
    skew,      // third moment of the output over the cube of its RMS: which half is squeezed
    unsteady,  // dB of the change from one stimulus period to the next, over the output (a steady
               // tone through a steady process repeats exactly)
};

struct Stimulus
{
    double frequency, amplitude;
};

struct Move
{
    int id, param;
    float from, to;
    Stimulus in;
    Probe probe;
    double low, high; // bounds on probe (to) - probe (from), in dB or in skew
    std::vector<std::pair<int, float>> others = {};
};

// The last 0.1 s of 0.4 s of the stimulus on both channels.
std::pair<std::vector<float>, std::vector<float>> render (int id, const std::vector<std::pair<int, float>>& settings, Stimulus in)
{
    ColourDriver d (id, rate);
    for (const auto& [k, v] : settings)
        d.set (k, v);
    const auto x = sine (in.amplitude, in.frequency, rate, (int) (0.4 * rate));
    auto [l, r] = d.run (x, x);
    const auto tail = (std::ptrdiff_t) (0.1 * rate);
    return { std::vector<float> (l.end() - tail, l.end()), std::vector<float> (r.end() - tail, r.end()) };
}

double measure (const std::vector<float>& y, Stimulus in, Probe probe)
{
    const int cycles = (int) std::floor (0.1 * in.frequency);
    const double fundamental = toneAmplitude (y, in.frequency, rate, cycles);
    switch (probe)
    {
        case Probe::tone: return dbOf (fundamental);
        case Probe::harmonic2: return dbOf (toneAmplitude (y, 2.0 * in.frequency, rate, 2 * cycles) / fundamental);
        case Probe::harmonic3: return dbOf (toneAmplitude (y, 3.0 * in.frequency, rate, 3 * cycles) / fundamental);
        case Probe::residual:
        {
            double all = 0.0;
            for (float v : y)
                all += (double) v * v;
            const double rest = all / (double) y.size() - 0.5 * fundamental * fundamental;
            return 10.0 * std::log10 (std::max (rest, 1e-30));
        }
        case Probe::unsteady:
        {
            const auto period = (size_t) std::lround (rate / in.frequency);
            double change = 0.0, all = 0.0;
            for (size_t n = period; n < y.size(); ++n)
            {
                change += ((double) y[n] - y[n - period]) * ((double) y[n] - y[n - period]);
                all += (double) y[n] * y[n];
            }
            return 10.0 * std::log10 (std::max (change / all, 1e-30));
        }
        case Probe::skew:
        {
            double mean = 0.0, m2 = 0.0, m3 = 0.0;
            for (float v : y)
                mean += v;
            mean /= (double) y.size();
            for (float v : y)
            {
                const double e = v - mean;
                m2 += e * e;
                m3 += e * e * e;
            }
            m2 /= (double) y.size();
            m3 /= (double) y.size();
            return m3 / std::pow (m2, 1.5);
        }
    }
    return 0.0;
}

const Stimulus low { 200.0, 0.3 }, loud { 200.0, 0.5 };
constexpr float noHiss = 0.0f;

// Bounds come from each model's description: a drive raises the odd harmonics of a sine, a bias
// or an offset adds the even ones, a pole moved past the stimulus lets it through, a shelf's gain
// moves its band by up to its dB.
const std::vector<Move> moves = {
    // Spoolin: drive, speed (tone low-pass from 8.9 to 14.5 kHz), bias, wow, HF trim.
    { 21, 0, 0.0f, 18.0f, low, Probe::harmonic3, 12.0, 60.0, { { 3, 0.0f } } },
    { 21, 1, 7.5f, 30.0f, { 12000.0, 0.02 }, Probe::tone, 1.0, 6.0, { { 3, 0.0f }, { 4, -12.0f } } },
    { 21, 2, 0.0f, 1.0f, low, Probe::harmonic2, 20.0, 400.0, { { 3, 0.0f } } },
    { 21, 3, 0.0f, 1.0f, { 3000.0, 0.05 }, Probe::tone, -80.0, -3.0 },
    { 21, 4, -12.0f, 6.0f, { 12000.0, 0.02 }, Probe::tone, 3.0, 18.0, { { 3, 0.0f } } },
    // Tapford: drive, head bump below 90 Hz, high trim above 6.5 kHz, softness.
    { 22, 0, 0.0f, 18.0f, low, Probe::harmonic3, 12.0, 60.0 },
    { 22, 1, 0.0f, 8.0f, { 40.0, 0.02 }, Probe::tone, 3.0, 8.0 },
    { 22, 2, -9.0f, 6.0f, { 12000.0, 0.02 }, Probe::tone, 6.0, 15.0 },
    { 22, 3, 0.5f, 2.0f, low, Probe::harmonic3, 6.0, 60.0 },
    // Nimbrel: drive, age (drives harder), flutter, bandwidth.
    { 23, 0, 0.0f, 18.0f, low, Probe::harmonic3, 12.0, 60.0, { { 2, noHiss }, { 3, 0.0f } } },
    { 23, 1, 0.0f, 1.0f, low, Probe::harmonic3, 6.0, 60.0, { { 2, noHiss }, { 3, 0.0f } } },
    { 23, 3, 0.0f, 1.0f, { 3000.0, 0.05 }, Probe::tone, -80.0, -3.0, { { 2, noHiss } } },
    { 23, 4, 2000.0f, 16000.0f, { 6000.0, 0.02 }, Probe::tone, 3.0, 20.0, { { 2, noHiss }, { 3, 0.0f } } },
    // Glowick: drive, asymmetry, tone tilt above 3 kHz.
    { 24, 0, 0.0f, 24.0f, low, Probe::harmonic3, 12.0, 60.0, { { 1, 0.0f } } },
    { 24, 1, 0.0f, 0.6f, low, Probe::harmonic2, 20.0, 400.0 },
    { 24, 2, -1.0f, 1.0f, { 10000.0, 0.02 }, Probe::tone, 6.0, 40.0 },
    // Ferrolt: drive, low emphasis below 180 Hz, damping low-pass.
    { 25, 0, 0.0f, 24.0f, low, Probe::harmonic3, 12.0, 60.0 },
    { 25, 1, 0.0f, 12.0f, { 50.0, 0.01 }, Probe::tone, 6.0, 12.5 },
    { 25, 2, 1000.0f, 18000.0f, { 6000.0, 0.02 }, Probe::tone, 8.0, 20.0 },
    // Desken: input gain into the core, emphasis above 1.5 kHz, drive.
    { 26, 0, -18.0f, 0.0f, { 200.0, 0.01 }, Probe::tone, 17.0, 18.1 },
    { 26, 1, -6.0f, 6.0f, { 10000.0, 0.01 }, Probe::tone, 8.0, 12.1 },
    { 26, 2, 0.0f, 24.0f, low, Probe::harmonic3, 12.0, 60.0 },
    // Snarlet: drive, symmetry (1 is symmetric: no even harmonics), tone low-pass.
    { 27, 0, 0.0f, 24.0f, low, Probe::harmonic3, 6.0, 60.0, { { 1, 1.0f } } },
    { 27, 1, 1.0f, 0.2f, low, Probe::harmonic2, 20.0, 400.0 },
    { 27, 2, 1000.0f, 18000.0f, { 6000.0, 0.02 }, Probe::tone, 8.0, 20.0 },
    // Frizzel: fuzz, bias, tone.
    { 28, 0, 0.0f, 24.0f, { 200.0, 0.05 }, Probe::harmonic3, 12.0, 60.0 },
    { 28, 1, 0.0f, 0.4f, low, Probe::harmonic2, 20.0, 400.0 },
    { 28, 2, 500.0f, 10000.0f, { 3000.0, 0.02 }, Probe::tone, 10.0, 20.0, { { 0, 0.0f } } },
    // Plieron: fold (no folding while |fold x| < 1), symmetry, offset.
    { 29, 0, 1.0f, 6.0f, loud, Probe::harmonic3, 20.0, 200.0 },
    { 29, 1, 1.0f, 0.2f, low, Probe::harmonic2, 20.0, 400.0 },
    { 29, 2, 0.0f, 0.3f, low, Probe::harmonic2, 20.0, 400.0 },
    // Crumbit: bits, sample rate, jitter (a clock at 8 kHz holds a 1 kHz tone the same way every
    // period until it jitters), filter.
    { 30, 0, 16.0f, 4.0f, low, Probe::residual, 40.0, 90.0, { { 1, 48000.0f }, { 2, 0.0f }, { 3, 18000.0f } } },
    { 30, 1, 48000.0f, 3000.0f, low, Probe::residual, 20.0, 200.0, { { 0, 16.0f }, { 2, 0.0f }, { 3, 18000.0f } } },
    { 30, 2, 0.0f, 0.8f, { 1000.0, 0.3 }, Probe::unsteady, 100.0, 400.0, { { 0, 16.0f }, { 1, 8000.0f }, { 3, 18000.0f } } },
    { 30, 3, 18000.0f, 1000.0f, { 4000.0, 0.1 }, Probe::tone, -14.0, -8.0, { { 0, 16.0f }, { 1, 48000.0f }, { 2, 0.0f } } },
    // Singra: weight's body band follows Body frequency.
    { 49, 3, 100.0f, 400.0f, { 300.0, 0.01 }, Probe::tone, 1.0, 9.0, { { 0, 0.0f }, { 1, 0.0f }, { 2, 9.0f } } },
    // Stackel: gain, bass below 180 Hz, mid below 2.2 kHz, treble above, presence low-pass.
    { 52, 0, 0.0f, 30.0f, { 200.0, 0.1 }, Probe::harmonic3, 12.0, 60.0 },
    { 52, 1, -12.0f, 12.0f, { 40.0, 0.002 }, Probe::tone, 15.0, 24.1, { { 0, 0.0f } } },
    { 52, 2, -12.0f, 12.0f, { 700.0, 0.002 }, Probe::tone, 12.0, 24.1, { { 0, 0.0f } } },
    { 52, 3, -12.0f, 12.0f, { 9000.0, 0.002 }, Probe::tone, 12.0, 24.1, { { 0, 0.0f } } },
    { 52, 4, 0.0f, 1.0f, { 6000.0, 0.002 }, Probe::tone, 1.5, 8.0, { { 0, 0.0f } } },
    // Growlan: drive, low below 120 Hz, mid, high.
    { 54, 0, 0.0f, 24.0f, { 200.0, 0.1 }, Probe::harmonic3, 12.0, 60.0 },
    { 54, 1, -12.0f, 12.0f, { 30.0, 0.002 }, Probe::tone, 15.0, 24.1, { { 0, 0.0f } } },
    { 54, 2, -12.0f, 12.0f, { 700.0, 0.002 }, Probe::tone, 12.0, 24.1, { { 0, 0.0f } } },
    { 54, 3, -12.0f, 12.0f, { 9000.0, 0.002 }, Probe::tone, 12.0, 24.1, { { 0, 0.0f } } },
    // Boxwell: low cut and high cut around the cabinet.
    { 53, 0, 20.0f, 500.0f, { 100.0, 0.1 }, Probe::tone, -20.0, -6.0, { { 2, 0.0f } } },
    { 53, 1, 18000.0f, 1000.0f, { 5000.0, 0.1 }, Probe::tone, -20.0, -6.0, { { 2, 0.0f } } },
};

std::string nameOf (const Move& m)
{
    return describeModel (m.id).name + std::string (" ") + describeModel (m.id).params[m.param].name + " "
           + std::to_string (m.from) + " -> " + std::to_string (m.to);
}

} // namespace

TEST (ColourControls, EachControlMovesItsMeasureOnBothChannels)
{
    for (const auto& m : moves)
    {
        auto before = m.others, after = m.others;
        before.push_back ({ m.param, m.from });
        after.push_back ({ m.param, m.to });
        const auto a = render (m.id, before, m.in), b = render (m.id, after, m.in);
        for (auto side : { &std::pair<std::vector<float>, std::vector<float>>::first, &std::pair<std::vector<float>, std::vector<float>>::second })
        {
            const double change = measure (b.*side, m.in, m.probe) - measure (a.*side, m.in, m.probe);
            EXPECT_GE (change, m.low) << nameOf (m);
            EXPECT_LE (change, m.high) << nameOf (m);
        }
    }
}

TEST (ColourControls, OutputIsAGainInDecibelsAndMixBlendsDryAndWetSampleBySample)
{
    // Output -12 dB and +6 dB scale the processed pair by 10^(dB / 20) on every sample; Mix 0.3 is
    // 0.7 of the dry pair (the mix-0 render) and 0.3 of the wet one (the mix-1 render).
    const auto [left, right] = noisePair (6000, 7);
    for (int id : builtColourIds())
    {
        const auto d = describeModel (id);
        const int output = d.count - 2, mixIndex = d.count - 1;
        const auto renderWith = [&] (float db, float m)
        {
            ColourDriver driver (id, rate);
            if (id == 23)
                driver.set (2, noHiss);
            driver.set (output, db);
            driver.set (mixIndex, m);
            std::vector<float> l (left.begin(), left.end()), r (right.begin(), right.end());
            for (auto& v : l) v *= 0.25f;
            for (auto& v : r) v *= 0.25f;
            return driver.run (l, r);
        };
        const auto unity = renderWith (0.0f, 1.0f), dry = renderWith (0.0f, 0.0f);
        const auto cut = renderWith (-12.0f, 1.0f), boost = renderWith (6.0f, 1.0f), blend = renderWith (0.0f, 0.3f);
        double worstGain = 0.0, worstMix = 0.0, wetLevel = 0.0;
        for (size_t n = 0; n < left.size(); ++n)
            for (auto side : { 0, 1 })
            {
                const auto& u = side ? unity.second : unity.first;
                const auto& c = side ? cut.second : cut.first;
                const auto& b = side ? boost.second : boost.first;
                const auto& dr = side ? dry.second : dry.first;
                const auto& bl = side ? blend.second : blend.first;
                wetLevel = std::max (wetLevel, (double) std::fabs (u[n]));
                worstGain = std::max ({ worstGain, std::fabs (c[n] - u[n] * std::pow (10.0, -12.0 / 20.0)),
                                        std::fabs (b[n] - u[n] * std::pow (10.0, 6.0 / 20.0)) });
                worstMix = std::max (worstMix, std::fabs (bl[n] - (0.7 * dr[n] + 0.3 * u[n])));
            }
        EXPECT_GT (wetLevel, 0.01) << id;
        EXPECT_LT (worstGain, 1e-5) << id;
        EXPECT_LT (worstMix, 1e-5) << id;
    }
}

TEST (ColourControls, EachChannelIsMadeFromItsOwnInputOnly)
{
    // A tone on one side and silence on the other: the silent side stays exactly silent, the other
    // sounds, whichever side carries the tone.
    const auto tone = sine (0.3, 440.0, rate, 24000);
    const std::vector<float> silence (tone.size(), 0.0f);
    for (int id : builtColourIds())
        for (int side : { 0, 1 })
        {
            ColourDriver d (id, rate);
            if (id == 23)
                d.set (2, noHiss);
            const auto [l, r] = side == 0 ? d.run (tone, silence) : d.run (silence, tone);
            const auto& quiet = side == 0 ? r : l;
            const auto& loudSide = side == 0 ? l : r;
            double peakQuiet = 0.0, peakLoud = 0.0;
            for (size_t n = 0; n < quiet.size(); ++n)
            {
                peakQuiet = std::max (peakQuiet, (double) std::fabs (quiet[n]));
                peakLoud = std::max (peakLoud, (double) std::fabs (loudSide[n]));
            }
            EXPECT_EQ (peakQuiet, 0.0) << "id " << id << ", tone on the " << (side ? "right" : "left");
            EXPECT_GT (peakLoud, 0.01) << "id " << id;
        }
}

TEST (ColourControls, TheSignOfABiasOrAnOffsetChoosesWhichHalfOfTheWaveIsSqueezed)
{
    // A positive bias saturates the positive half first: its peaks flatten, the negative ones stay
    // sharp, and the wave's third moment turns negative; the opposite bias mirrors the wave.
    struct Case { int id, param; float value; std::vector<std::pair<int, float>> others; };
    const Case cases[] = {
        { 24, 1, 0.5f, {} },
        { 28, 1, 0.4f, {} },
        { 29, 2, 0.3f, {} },
        { 21, 2, 1.0f, { { 3, 0.0f }, { 0, 18.0f } } },
    };
    for (const auto& c : cases)
    {
        auto positive = c.others, negative = c.others;
        positive.push_back ({ c.param, c.value });
        negative.push_back ({ c.param, -c.value });
        const auto up = render (c.id, positive, low), down = render (c.id, negative, low);
        for (auto side : { 0, 1 })
        {
            const double skewUp = measure (side ? up.second : up.first, low, Probe::skew);
            const double skewDown = measure (side ? down.second : down.first, low, Probe::skew);
            EXPECT_LT (skewUp, -0.02) << "id " << c.id;
            EXPECT_NEAR (skewDown, -skewUp, 0.05 * std::fabs (skewUp)) << "id " << c.id;
        }
    }
}

TEST (ColourControls, ARateNoHostSendsIsTakenAsFortyFourPointOneKilohertz)
{
    // Not finite, zero, negative or below 8 kHz: the engine runs as at 44.1 kHz. 8 kHz itself is
    // taken (the tape's 4 ms of latency is 32 samples there, 176 at 44.1 kHz).
    for (int id : builtColourIds())
    {
        ColourDriver expected (id, 44100.0);
        for (double hostile : { 0.0, -48000.0, (double) NAN, 7999.0 })
        {
            ColourDriver d (id, hostile);
            const auto x = sine (0.3, 440.0, 44100.0, 2000);
            EXPECT_EQ (d.run (x).first, ColourDriver (id, 44100.0).run (x).first) << "id " << id << " at " << hostile;
            EXPECT_EQ (d.engine.latency(), expected.engine.latency()) << id;
        }
    }
    EXPECT_EQ (ColourDriver (21, 8000.0).engine.latency(), 32);
    EXPECT_EQ (ColourDriver (21, 7999.0).engine.latency(), 176);
}
