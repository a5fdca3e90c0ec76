// Ids 21 to 30, 52 and 54 measured against calculations made here: harmonic levels of a sine
// through each curve (numerical Fourier series of the curve), small-signal responses of the tone
// controls (the one-pole filters' analytic frequency responses), the tape transport's delay and
// its wow, the lo-fi model's holds and its low-pass step response, and the curve identities.
#include "ColourDriver.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <random>

using namespace kyvsuite;
using namespace kyvtest;

namespace
{
constexpr double rate = 48000.0;

// Amplitude of harmonic h of curve(a sin theta), by a numerical Fourier series.
double curveHarmonic (const std::function<double (double)>& curve, double a, int h)
{
    constexpr int n = 8192;
    double c = 0.0, s = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double theta = 2.0 * M_PI * i / n;
        const double y = curve (a * std::sin (theta));
        c += y * std::cos (h * theta);
        s += y * std::sin (h * theta);
    }
    return 2.0 * std::sqrt (c * c + s * s) / n;
}

// Frequency response of the one-pole y += (1 - a)(x - y), a = exp(-2 pi fc / rate).
std::complex<double> onePole (double fc, double f)
{
    const double a = std::exp (-2.0 * M_PI * fc / rate);
    return (1.0 - a) / (1.0 - a * std::polar (1.0, -2.0 * M_PI * f / rate));
}

double gainOf (double db) { return std::pow (10.0, db / 20.0); }

struct Setting { int id; std::vector<std::pair<int, float>> values; };

ColourDriver driverFor (const Setting& s)
{
    ColourDriver d (s.id, rate);
    for (const auto& [k, v] : s.values)
        d.set (k, v);
    return d;
}

double measuredAmplitude (const Setting& s, double amplitude, double frequency)
{
    auto d = driverFor (s);
    const int cycles = std::min (40, (int) (frequency * 0.4)); // the last 0.4 s at most
    return toneAmplitude (d.runMono (sine (amplitude, frequency, rate, 48000)), frequency, rate, cycles);
}
} // namespace

TEST (ColourCurves, SineHarmonicsMatchEachCurvesFourierSeries)
{
    // 300 Hz at 48 kHz: the shaper's interpolation, its two 20 kHz low-passes and the DC blocker
    // move these harmonics by well under 0.3 dB; tone controls are set where they do not reach.
    struct Case
    {
        const char* what;
        Setting setting;
        double amplitude;
        std::function<double (double)> curve;
    };
    const double g9 = gainOf (9.0), g12 = gainOf (12.0), g6 = gainOf (6.0), g16 = gainOf (16.0);
    const std::vector<Case> cases {
        { "tape 21, bias 0.5", { 21, { { 0, 12.0f }, { 1, 30.0f }, { 2, 0.5f }, { 3, 0.0f }, { 4, 6.0f } } }, 0.4,
          [=] (double b) { return (std::tanh (g12 * b + 0.1) - std::tanh (0.1)) / std::sqrt (g12); } },
        { "tape 22, softness 2", { 22, { { 0, 6.0f }, { 1, 0.0f }, { 2, 0.0f }, { 3, 2.0f } } }, 0.5,
          [=] (double b) { return std::tanh (g6 * b * 2.0) / (2.0 * std::sqrt (g6)); } },
        { "cassette 23, age 0.5", { 23, { { 0, 9.0f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 0.0f }, { 4, 16000.0f } } }, 0.3,
          [=] (double b) { return std::tanh (g9 * b * 1.5) / std::sqrt (g9); } },
        { "tube 24, asymmetry 0.3", { 24, { { 0, 12.0f }, { 1, 0.3f }, { 2, 0.0f } } }, 0.5,
          [=] (double b) { return (std::tanh (g12 * b + 0.3) - std::tanh (0.3)) / std::sqrt (g12); } },
        { "transformer 25", { 25, { { 0, 12.0f }, { 1, 0.0f }, { 2, 18000.0f } } }, 0.5,
          [=] (double b) { return std::tanh (g12 * b) / std::sqrt (g12); } },
        { "console 26", { 26, { { 0, 0.0f }, { 1, 0.0f }, { 2, 12.0f } } }, 0.5,
          [=] (double b) { return std::atan (g12 * b) / std::sqrt (g12); } },
        { "clipper 27, symmetric", { 27, { { 0, 9.0f }, { 1, 1.0f }, { 2, 18000.0f } } }, 0.5,
          [=] (double b) { const double x = g9 * b; return (x >= 0 ? 1.0 - std::exp (-x) : -(1.0 - std::exp (x))) / std::sqrt (g9); } },
        { "clipper 27, symmetry 0.1", { 27, { { 0, 9.0f }, { 1, 0.1f }, { 2, 18000.0f } } }, 0.5,
          [=] (double b) { const double x = g9 * b; return (x >= 0 ? 1.0 - std::exp (-x) : -0.1 * (1.0 - std::exp (x / 0.1))) / std::sqrt (g9); } },
        { "fuzz 28, bias 0.2", { 28, { { 0, 12.0f }, { 1, 0.2f }, { 2, 10000.0f } } }, 0.2,
          [=] (double b) { return 0.55 * (std::tanh (3.0 * std::tanh (g12 * b + 0.2)) - std::tanh (3.0 * std::tanh (0.2))); } },
        { "folder 29, fold 2, symmetry 0.5", { 29, { { 0, 2.0f }, { 1, 0.5f }, { 2, 0.0f } } }, 0.7,
          [=] (double b) { double c = 2.0 * b; if (c < 0) c *= 0.5; return 2.0 / M_PI * std::asin (std::sin (M_PI / 2.0 * c)); } },
        { "guitar preamp 52", { 52, { { 0, 16.0f }, { 1, 0.0f }, { 2, 0.0f }, { 3, 0.0f }, { 4, 1.0f } } }, 0.3,
          [=] (double b) { return 0.55 * std::tanh (1.5 * (std::tanh (2.0 * std::tanh (0.4 * g16 * b) + 0.08) - 0.07982977)); } },
        { "bass preamp 54", { 54, { { 0, 9.0f }, { 1, 0.0f }, { 2, 0.0f }, { 3, 0.0f } } }, 0.5,
          [=] (double b) { return std::tanh (g9 * b) / std::sqrt (g9); } },
    };

    for (const auto& c : cases)
    {
        auto d = driverFor (c.setting);
        const auto y = d.runMono (sine (c.amplitude, 300.0, rate, 24000));
        const double fundamental = curveHarmonic (c.curve, c.amplitude, 1);
        EXPECT_NEAR (dbOf (toneAmplitude (y, 300.0, rate, 40)), dbOf (fundamental), 0.3) << c.what;
        for (int h : { 2, 3 })
        {
            const double expected = curveHarmonic (c.curve, c.amplitude, h) / fundamental;
            const double measured = toneAmplitude (y, 300.0 * h, rate, 40 * h) / fundamental;
            if (expected > 1e-3)
                EXPECT_NEAR (dbOf (measured), dbOf (expected), 0.3) << c.what << ", harmonic " << h;
            else
                EXPECT_LT (measured, 1e-3) << c.what << ", harmonic " << h;
        }
    }
}

TEST (ColourCurves, SymmetricCurvesAreOddAndOffsetCurvesKeepSilenceSilent)
{
    std::vector<float> x = sine (0.7, 431.0, rate, 4000);
    for (size_t n = 0; n < x.size(); n += 53)
        x[n] *= 3.0f; // spikes into the saturated region
    auto negated = x;
    for (auto& v : negated)
        v = -v;

    // Odd curves: the output of -x is exactly the negated output of x.
    for (const Setting& s : { Setting { 24, { { 1, 0.0f } } }, Setting { 27, { { 1, 1.0f } } }, Setting { 28, { { 1, 0.0f } } },
                              Setting { 29, { { 1, 1.0f }, { 2, 0.0f } } }, Setting { 26, {} }, Setting { 25, {} }, Setting { 54, {} },
                              Setting { 21, { { 2, 0.0f }, { 3, 0.0f } } } })
    {
        auto a = driverFor (s), b = driverFor (s);
        const auto ya = a.runMono (x), yb = b.runMono (negated);
        for (size_t n = 0; n < ya.size(); ++n)
            ASSERT_EQ (ya[n], -yb[n]) << "id " << s.id << " frame " << n;
    }

    // Offset curves take their offset's own output away: silence in, exact silence out.
    for (const Setting& s : { Setting { 24, { { 1, 0.6f } } }, Setting { 24, { { 1, -0.6f } } }, Setting { 21, { { 2, 1.0f }, { 0, 24.0f } } },
                              Setting { 28, { { 1, 0.5f }, { 0, 36.0f } } }, Setting { 52, { { 0, 42.0f } } } })
    {
        auto d = driverFor (s);
        for (float y : d.runMono (std::vector<float> (2000, 0.0f)))
            ASSERT_EQ (std::fabs (y), 0.0f) << "id " << s.id;
    }
}

TEST (ColourCurves, FolderFoldsOneAndAHalfToOneHalf)
{
    // Fold 1, Symmetry 1, Offset 0: values in -1 .. 1 pass the curve unchanged and 1.5 comes
    // back as 0.5, so a sine of 1.5 gives what the same sine folded here at +-1 gives.
    const auto x = sine (1.5, 100.0, rate, 9600);
    auto folded = x;
    for (auto& v : folded)
        v = v > 1.0f ? 2.0f - v : (v < -1.0f ? -2.0f - v : v);
    const Setting s { 29, { { 0, 1.0f }, { 1, 1.0f }, { 2, 0.0f } } };
    auto a = driverFor (s), b = driverFor (s);
    const auto ya = a.runMono (x), yb = b.runMono (folded);
    double worst = 0.0, peak = 0.0;
    for (size_t n = 0; n < ya.size(); ++n)
    {
        worst = std::max (worst, (double) std::fabs (ya[n] - yb[n]));
        peak = std::max (peak, (double) std::fabs (yb[n]));
    }
    EXPECT_LT (worst, 5e-3); // only the sub-samples straddling a fold differ
    EXPECT_GT (peak, 0.9);
}

TEST (ColourTone, ControlsShapeTheSmallSignalResponseAsTheirOnePolesPredict)
{
    // At 1e-3 every curve is linear, so a control's effect is the ratio of two runs that differ
    // only in that control; the expectation is the analytic response of the branch's one-poles.
    struct Case
    {
        const char* what;
        Setting neutral;
        int parameter;
        float value;
        double frequency;
        std::function<std::complex<double> (double)> ratio;
    };
    const auto preampStack = [] (double fl, double gl, double gm, double gh)
    {
        return [=] (double f) { const auto l = onePole (fl, f), m = onePole (2200.0, f); return gl * l + gm * (m - l) + gh * (1.0 - m); };
    };
    const auto trim = [] (double fc, double db) { return [=] (double f) { const auto h = onePole (fc, f); return h + (gainOf (db) - 1.0) * (1.0 - h); }; };
    const std::vector<Case> cases {
        { "tape 21 HF trim 0 dB against +6 dB, 7.5 ips", { 21, { { 0, 0.0f }, { 1, 7.5f }, { 3, 0.0f }, { 4, 6.0f } } }, 4, 0.0f, 8875.0,
          [=] (double f) { return trim (8875.0, 0.0) (f) / trim (8875.0, 6.0) (f); } },
        { "tape 21 HF trim -12 dB against +6 dB, 30 ips", { 21, { { 0, 0.0f }, { 1, 30.0f }, { 3, 0.0f }, { 4, 6.0f } } }, 4, -12.0f, 12000.0,
          [=] (double f) { return trim (14500.0, -12.0) (f) / trim (14500.0, 6.0) (f); } },
        { "tape 22 head bump 8 dB", { 22, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f } } }, 1, 8.0f, 40.0,
          [=] (double f) { return 1.0 + (gainOf (8.0) - 1.0) * onePole (90.0, f); } },
        { "tape 22 high trim -9 dB", { 22, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f } } }, 2, -9.0f, 12000.0,
          [=] (double f) { return 1.0 + (gainOf (-9.0) - 1.0) * (1.0 - onePole (6500.0, f)); } },
        { "cassette 23 age 1 narrows 8 kHz to 4.8 kHz", { 23, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f }, { 3, 0.0f }, { 4, 8000.0f } } }, 1, 1.0f, 6000.0,
          [=] (double f) { return gainOf (0.0) * onePole (4800.0, f) / onePole (8000.0, f) * 2.0; } },
        { "tube 24 tone +1", { 24, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f } } }, 2, 1.0f, 9000.0,
          [=] (double f) { return 1.0 + 0.75 * (1.0 - onePole (3000.0, f)); } },
        { "tube 24 tone -1", { 24, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f } } }, 2, -1.0f, 9000.0,
          [=] (double f) { return 1.0 - 0.75 * (1.0 - onePole (3000.0, f)); } },
        { "transformer 25 low emphasis 12 dB", { 25, { { 0, 0.0f }, { 1, 0.0f }, { 2, 18000.0f } } }, 1, 12.0f, 60.0,
          [=] (double f) { return 1.0 + (gainOf (12.0) - 1.0) * onePole (180.0, f); } },
        { "transformer 25 damping 2 kHz", { 25, { { 0, 0.0f }, { 1, 0.0f }, { 2, 18000.0f } } }, 2, 2000.0f, 3000.0,
          [=] (double f) { return onePole (2000.0, f) / onePole (18000.0, f); } },
        { "console 26 input -18 dB", { 26, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f } } }, 0, -18.0f, 1000.0,
          [=] (double) { return std::complex<double> (gainOf (-18.0)); } },
        { "console 26 tone +6 dB", { 26, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f } } }, 1, 6.0f, 8000.0,
          [=] (double f) { return 1.0 + (gainOf (6.0) - 1.0) * (1.0 - onePole (1500.0, f)); } },
        { "clipper 27 tone 2 kHz", { 27, { { 0, 0.0f }, { 2, 18000.0f } } }, 2, 2000.0f, 4000.0,
          [=] (double f) { return onePole (2000.0, f) / onePole (18000.0, f); } },
        { "fuzz 28 tone 500 Hz", { 28, { { 0, 0.0f }, { 2, 10000.0f } } }, 2, 500.0f, 1000.0,
          [=] (double f) { return onePole (500.0, f) / onePole (10000.0, f); } },
        { "guitar 52 bass +12 dB", { 52, { { 0, 0.0f }, { 4, 0.0f } } }, 1, 12.0f, 60.0, preampStack (180.0, gainOf (12.0), 1.0, 1.0) },
        { "guitar 52 mid -12 dB", { 52, { { 0, 0.0f }, { 4, 0.0f } } }, 2, -12.0f, 800.0, preampStack (180.0, 1.0, gainOf (-12.0), 1.0) },
        { "guitar 52 presence 1", { 52, { { 0, 0.0f }, { 4, 0.0f } } }, 4, 1.0f, 7000.0,
          [=] (double f) { return onePole (9500.0, f) / onePole (4500.0, f); } },
        { "bass 54 low -12 dB", { 54, { { 0, 0.0f }, { 1, 0.0f } } }, 1, -12.0f, 50.0, preampStack (120.0, gainOf (-12.0), 1.0, 1.0) },
        { "bass 54 high +12 dB", { 54, { { 0, 0.0f }, { 1, 0.0f } } }, 3, 12.0f, 6000.0, preampStack (120.0, 1.0, 1.0, gainOf (12.0)) },
    };

    for (const auto& c : cases)
    {
        auto changed = c.neutral;
        changed.values.push_back ({ c.parameter, c.value });
        const double measured = measuredAmplitude (changed, 1e-3, c.frequency) / measuredAmplitude (c.neutral, 1e-3, c.frequency);
        EXPECT_NEAR (dbOf (measured), dbOf (std::abs (c.ratio (c.frequency))), 0.05) << c.what;
    }
}

TEST (ColourTone, PreampBandsAddUpToTheInputAtZeroDecibels)
{
    // With all three tone controls at 0 dB the stack feeds x itself into the shaper, so the bass
    // preamp equals the master tape with its flat controls and the same tanh (softness 1).
    for (float driveDb : { 0.0f, 9.0f, 18.0f })
    {
        auto bass = driverFor ({ 54, { { 0, driveDb }, { 1, 0.0f }, { 2, 0.0f }, { 3, 0.0f } } });
        auto tape = driverFor ({ 22, { { 0, driveDb }, { 1, 0.0f }, { 2, 0.0f }, { 3, 1.0f } } });
        std::mt19937 random (4);
        std::uniform_real_distribution<float> noise (-0.8f, 0.8f);
        std::vector<float> x (6000);
        for (auto& v : x)
            v = noise (random);
        const auto a = bass.runMono (x), b = tape.runMono (x);
        for (size_t n = 0; n < a.size(); ++n)
            ASSERT_NEAR (a[n], b[n], 1e-6f) << "drive " << driveDb << " frame " << n;
    }
}

TEST (ColourTape, WithoutWowOrFlutterTheTapeIsReadExactlyAtTheLatency)
{
    for (double r : { 44100.0, 48000.0 })
        for (const Setting& s : { Setting { 21, { { 3, 0.0f } } }, Setting { 23, { { 3, 0.0f }, { 2, 0.0f } } } })
        {
            ColourDriver d (s.id, r);
            for (const auto& [k, v] : s.values)
                d.set (k, v);
            const size_t latency = (size_t) d.engine.latency();
            ASSERT_EQ (latency, r == 44100.0 ? 176u : 192u);
            std::vector<float> x (2000, 0.0f);
            x[300] = 0.5f;
            const auto y = d.runMono (x);
            for (size_t n = 0; n < 300 + latency; ++n)
                ASSERT_EQ (y[n], 0.0f) << "id " << s.id << " frame " << n;
            EXPECT_GT (std::fabs (y[300 + latency]), 0.01f) << s.id;

            // Shifting the input shifts the output by exactly as much.
            ColourDriver e (s.id, r);
            e.values = d.values;
            std::vector<float> shifted (2000, 0.0f);
            shifted[337] = 0.5f;
            const auto z = e.runMono (shifted);
            for (size_t n = 0; n + 37 < z.size(); ++n)
                ASSERT_EQ (z[n + 37], y[n]) << "id " << s.id << " frame " << n;
        }
}

TEST (ColourTape, WowMovesTheReadPointByTheLowFrequencySignal)
{
    // A 100 Hz tone through the multitrack tape at Wow 1 against Wow 0: the phase difference
    // over one period gives the extra delay, which should be 48 samples x (sin(2 pi 0.8 t) +
    // 0.15 sin(2 pi 7.3 t)) at 48 kHz. The cassette's depth is (Age + 0.3) x Flutter.
    struct Case { int id; std::vector<std::pair<int, float>> values; double depth; };
    for (const auto& c : { Case { 21, { { 0, 0.0f }, { 3, 1.0f } }, 1.0 }, Case { 23, { { 0, 0.0f }, { 1, 0.5f }, { 2, 0.0f }, { 3, 0.6f } }, 0.48 } })
    {
        auto moving = driverFor ({ c.id, c.values });
        auto still = driverFor ({ c.id, c.values });
        still.set (3, 0.0f);
        const auto x = sine (0.01, 100.0, rate, 48000);
        const auto ym = moving.runMono (x), ys = still.runMono (x);
        for (int centre : { 6000, 12000, 20000, 31000, 40000 })
        {
            auto phase = [&] (const std::vector<float>& y)
            {
                double cs = 0.0, sn = 0.0;
                for (int n = centre - 240; n < centre + 240; ++n)
                {
                    cs += y[(size_t) n] * std::cos (2.0 * M_PI * 100.0 * n / rate);
                    sn += y[(size_t) n] * std::sin (2.0 * M_PI * 100.0 * n / rate);
                }
                return std::atan2 (cs, sn);
            };
            double dphi = phase (ys) - phase (ym);
            dphi = std::remainder (dphi, 2.0 * M_PI);
            const double extraDelay = dphi / (2.0 * M_PI * 100.0) * rate;
            const double t = centre / rate;
            const double expected = 48.0 * c.depth * (std::sin (2.0 * M_PI * 0.8 * t) + 0.15 * std::sin (2.0 * M_PI * 7.3 * t));
            EXPECT_NEAR (extraDelay, expected, 1.0) << "id " << c.id << " at " << t << " s";
        }
    }
}

TEST (ColourTape, CassetteHissIsUniformNoiseAtThreeThousandthsOfTheNoiseControl)
{
    for (float amount : { 1.0f, 0.25f })
    {
        auto d = driverFor ({ 23, { { 2, amount } } });
        const auto [left, right] = d.run (std::vector<float> (48000, 0.0f));
        // Uniform noise in [-1, 1) has an RMS of 1/sqrt(3); the DC blocker passes white noise at
        // sqrt(2 / 1.995) of its level. Each side hisses at that level with its own noise: the
        // two are uncorrelated.
        const double expected = 0.003 * amount / std::sqrt (3.0) * std::sqrt (2.0 / 1.995);
        double sumL = 0.0, sumR = 0.0, cross = 0.0;
        for (size_t n = 0; n < left.size(); ++n)
        {
            sumL += (double) left[n] * left[n];
            sumR += (double) right[n] * right[n];
            cross += (double) left[n] * right[n];
        }
        EXPECT_NEAR (std::sqrt (sumL / (double) left.size()), expected, 0.03 * expected) << amount;
        EXPECT_NEAR (std::sqrt (sumR / (double) right.size()), expected, 0.03 * expected) << amount;
        EXPECT_LT (std::fabs (cross) / std::sqrt (sumL * sumR), 0.03) << amount;
    }
    auto quiet = driverFor ({ 23, { { 2, 0.0f } } });
    const auto [left, right] = quiet.run (std::vector<float> (4000, 0.0f));
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_TRUE (left[n] == 0.0f && right[n] == 0.0f) << n;
}

TEST (ColourLoFi, BitsHoldTheStepsAndTheFilterFollowsItsStepResponse)
{
    // Sample rate at the engine's rate and no jitter: every frame quantises; the held step then
    // rises through the low-pass as 1 - a^(n+1).
    struct Case { float bits; float input; float held; float filter; };
    for (const auto& c : { Case { 3.0f, 0.3f, 0.25f, 10000.0f }, Case { 3.0f, -0.3f, -0.25f, 2000.0f }, Case { 16.0f, 0.3f, 9830.0f / 32768.0f, 18000.0f },
                           Case { 3.4f, 0.8f, 0.75f, 500.0f }, Case { 4.5f, 0.3f, 0.3125f, 5000.0f } })
    {
        auto d = driverFor ({ 30, { { 0, c.bits }, { 1, 48000.0f }, { 2, 0.0f }, { 3, c.filter } } });
        const auto y = d.runMono (std::vector<float> (400, c.input));
        EXPECT_EQ (d.engine.held[0], c.held) << c.bits;
        const double a = std::exp (-2.0 * M_PI * c.filter / rate);
        for (size_t n = 0; n < y.size(); n += 7)
            ASSERT_NEAR (y[n], c.held * (1.0 - std::pow (a, (double) n + 1.0)), 2e-6) << c.bits << " bits, frame " << n;
    }
}

TEST (ColourLoFi, SampleClockTicksAtTheSetRateWithJitterAroundIt)
{
    for (float jitter : { 0.0f, 0.8f })
    {
        auto d = driverFor ({ 30, { { 0, 16.0f }, { 1, 12000.0f }, { 2, jitter } } });
        float previous = 0.0f;
        int ticks = 0, shortest = 1 << 30, longest = 0, since = 0;
        for (int n = 0; n < 48000; ++n)
        {
            const float x = (float) (n + 1) * 1e-5f; // a ramp: every tick holds a new value
            float l = x, r = x;
            d.engine.process (l, r, d.values.data());
            ++since;
            if (d.engine.held[0] != previous)
            {
                if (ticks == 0 && jitter == 0.0f)
                    EXPECT_EQ (n, 3); // the phase reaches 1 on the fourth frame
                if (ticks > 0)
                {
                    shortest = std::min (shortest, since);
                    longest = std::max (longest, since);
                }
                ++ticks;
                since = 0;
                previous = d.engine.held[0];
            }
        }
        EXPECT_NEAR (ticks, 12000, jitter == 0.0f ? 0 : 150) << jitter;
        if (jitter == 0.0f)
            EXPECT_EQ (shortest, 4);
        if (jitter == 0.0f)
            EXPECT_EQ (longest, 4);
        else
            EXPECT_LT (shortest, longest);
    }
}
