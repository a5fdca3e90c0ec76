// Id 17 (dynamic bells and their band values), id 19 (ladder: linear limit, tracking) and id 20
// (formant positions, glide and shift).
#include "DynamicsDriver.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>

using namespace kyvsuite;
using kyvtest::Driver;

// Defaults give these bands a non-zero range, so all four are zeroed here. With the threshold at
// -60 dB the noise sits far above it, and only the zero ranges can keep the output flat.
TEST (Fennick, FlatRangesPassTheSignalAndReportNothing)
{
    Driver d (17, 48000.0, { { 0, 0.0f }, { 1, 0.0f }, { 2, 0.0f }, { 3, 0.0f }, { 6, -60.0f } });
    std::mt19937 random (17);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int n = 0; n < 24000; ++n)
    {
        // Independent noise per side, so a channel swap or a leak between the two would fail.
        const float l = noise (random), r = noise (random);
        ASSERT_NEAR (d.frame (l, r), l, 1e-6f);
        ASSERT_NEAR (d.lastRight, r, 1e-6f);
    }
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (d.engine.bandValue (b), 0.0f);
    EXPECT_EQ (d.reduction(), 0.0f);
}

TEST (Fennick, ABandEighteenDecibelsOverTheThresholdGetsItsFullRange)
{
    struct Case { float amplitude; float expectedDb; };
    for (const auto& c : { Case { 1.0f, -12.0f }, Case { 0.01f, 0.0f } }) // 24 dB over, 16 dB under
    {
        Driver d (17, 48000.0, { { 1, -12.0f }, { 5, 5.0f }, { 6, -24.0f } });
        const auto y = d.sine (c.amplitude, 600.0, 48000);
        // Exact equality holds because the band stops at its range: 24 dB over is already past the
        // 18 dB that earns the full -12 dB.
        EXPECT_EQ (d.engine.bandValue (1), c.expectedDb) << c.amplitude;
        // These bands keep their non-zero default ranges, so reading 0 shows that a 600 Hz tone
        // does not trigger them.
        for (int b : { 0, 2, 3 })
            EXPECT_EQ (d.engine.bandValue (b), 0.0f) << b;
        // Reduction is the cut with its sign flipped. In the quiet case this compares against
        // -0.0f, which equals 0.0f.
        EXPECT_EQ (d.reduction(), -c.expectedDb);
        EXPECT_NEAR (kyvtest::toneGainDb (y, 600.0, 48000.0, c.amplitude, 20), c.expectedDb, 0.05);
    }
}

TEST (Fennick, EveryBandDrivenHardReadsItsRange)
{
    Driver d (17, 48000.0, { { 5, 5.0f }, { 6, -40.0f } });
    for (int n = 0; n < 48000; ++n, ++d.counter)
    {
        const double t = (double) n / 48000.0;
        float x = 0.0f;
        // One tone per band, each at 0.5 (about -6 dB), so some 34 dB over the -40 dB threshold.
        for (double f : { 120.0, 600.0, 2800.0, 9000.0 })
            x += 0.5f * (float) std::sin (2.0 * M_PI * f * t);
        d.frame (x);
    }
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (d.engine.bandValue (b), -6.0f) << b;
    // Four bands each cut 6 dB, yet the overall reading is 6 and not their sum of 24.
    EXPECT_EQ (d.reduction(), 6.0f);
}

TEST (Cindral, QuietAndUnresonantItIsALinearFourPoleLowPass)
{
    // Four one-pole stages prewarped at twice the rate (-3.01 dB each at the cutoff), the linear
    // interpolation of the first half-step and the 0.65 one-pole that decimates.
    const double fc = 1000.0;
    auto stages = [fc] (double f)
    {
        const double w = 2.0 * M_PI * f / 96000.0;
        // Prewarping makes x exactly 1 at f = fc, so the four stages together give 4 x -3.01 =
        // -12.04 dB there.
        const double x = std::tan (w / 2.0) / std::tan (M_PI * fc / 96000.0);
        const double ladder = 4.0 * 10.0 * std::log10 (1.0 / (1.0 + x * x));
        const double interpolation = 20.0 * std::log10 ((1.0 + std::cos (w)) / 2.0);
        // The magnitude of 0.65 / (1 - 0.35 e^-jw), which is 1 at DC.
        const double decimator = 20.0 * std::log10 (0.65 / std::abs (std::complex<double> (1.0 - 0.35 * std::cos (w), 0.35 * std::sin (w))));
        return ladder + interpolation + decimator;
    };
    for (double f : { 50.0, 1000.0, 4000.0 })
        for (float a : { 1e-4f, 1e-3f })
        {
            Driver d (19, 48000.0, { { 0, (float) fc }, { 1, 0.0f }, { 2, 0.0f }, { 3, 0.0f } });
            const auto y = d.sine (a, f, 24000);
            EXPECT_NEAR (kyvtest::toneGainDb (y, f, 48000.0, a, 10), stages (f), 0.02) << f << " Hz at " << a;
        }
}

TEST (Cindral, TrackingMovesTheCutoffByOctavesOfTheEnvelope)
{
    struct Case { float cutoff; float tracking; double expected; };
    const Case cases[] = {
        { 500.0f, 0.0f, 500.0 },     // no tracking: the cutoff stays put
        { 500.0f, 4.0f, 8000.0 },    // +4 octaves at full scale
        { 500.0f, -2.0f, 125.0 },
        { 3000.0f, 4.0f, 19200.0 },  // limited to 0.4 x rate
    };
    for (const auto& c : cases)
    {
        Driver d (19, 48000.0, { { 0, c.cutoff }, { 3, c.tracking }, { 4, 1.0f } });
        // Constant full scale brings the envelope to 1, so the cutoff becomes cutoff x 2^tracking:
        // 500 x 2^-2 = 125, while 3000 x 2^4 = 48000 meets the limit.
        d.hold (1.0f, 9600);
        EXPECT_NEAR (d.engine.ladderCutoff, c.expected, c.expected * 1e-4) << c.cutoff << " " << c.tracking;
        EXPECT_EQ (d.reduction(), 0.0f);
    }
}

TEST (Oravel, FormantsGlideGeometricallyAndShiftBySemitones)
{
    struct Case { float vowel; float shift; double f1, f2, f3; };
    // Halfway between vowels 2 and 3 the first formant is sqrt(300 x 500), about 387 Hz, where a
    // linear glide would give 400. Twelve semitones double or halve every formant.
    const Case cases[] = {
        { 2.0f, 0.0f, 300.0, 2200.0, 3000.0 },
        { 2.5f, 0.0f, std::sqrt (300.0 * 500.0), std::sqrt (2200.0 * 800.0), std::sqrt (3000.0 * 2600.0) },
        { 0.0f, 12.0f, 1600.0, 2300.0, 5800.0 },
        { 4.0f, -12.0f, 175.0, 325.0, 1200.0 },
    };
    for (const auto& c : cases)
    {
        Driver d (20, 48000.0, { { 0, c.vowel }, { 1, 0.0f }, { 3, 0.0f }, { 5, c.shift } });
        // The sections are designed while processing, so one frame must run before their
        // frequencies are read; silence is enough.
        d.frame (0.0f);
        const double designed[3] = { c.f1, c.f2, c.f3 };
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR (d.engine.sections[2 * i].designFrequency, designed[i], designed[i] * 1e-5) << c.vowel << " formant " << i;
            // Each formant owns two consecutive sections tuned to the same frequency.
            EXPECT_EQ (d.engine.sections[2 * i + 1].designFrequency, d.engine.sections[2 * i].designFrequency);
        }
    }
}

TEST (Oravel, TheFirstFormantPassesItsToneAtUnity)
{
    // Vowel 2 puts the first formant at 300 Hz, exactly on the test tone.
    Driver d (20, 48000.0, { { 0, 2.0f }, { 3, 0.0f }, { 4, 15.0f } });
    const auto y = d.sine (0.1f, 300.0, 48000);
    EXPECT_NEAR (kyvtest::toneGainDb (y, 300.0, 48000.0, 0.1, 30), 0.0, 0.1);
    EXPECT_EQ (d.reduction(), 0.0f);
}
