// Pitchel (id 50) and Chorwen (id 51): the key-and-scale quantiser, the detector on generated
// tones across its range, the corrector's and the harmoniser's output pitch measured from the
// output, and the latency-aligned dry path.
#include "Measurement.h"

#include "engines/colour/PitchTracking.h"

#include <gtest/gtest.h>

#include <random>

using namespace kyvtest;

namespace
{
constexpr int pitchel = 50, chorwen = 51;

double noteFrequency (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

// A tone with ten harmonics falling as 1 / k.
std::vector<float> harmonicTone (double frequency, size_t length, double rate = 48000.0)
{
    std::vector<float> s (length, 0.0f);
    for (int k = 1; k <= 10; ++k)
        for (size_t n = 0; n < length; ++n)
            s[n] += (float) (0.3 / k * std::sin (2.0 * M_PI * k * frequency * (double) n / rate));
    return s;
}

// The detector's frequency after the input ran through a pitch corrector that changes nothing.
float detected (const std::vector<float>& in, double rate = 48000.0)
{
    ColourDriver driver (pitchel, rate, { { 3, 0.0f } });
    driver.run (in);
    return driver.engine.detectedFrequency;
}
} // namespace

TEST (PitchQuantiser, NearestNoteOfTheKeyAndScaleWithTheLowerOfTwoEquallyNear)
{
    struct Case { double note; int key, scale; double expected; };
    for (const auto& c : { Case { 61.4, 0, 1, 62.0 },  // C sharp and a bit: D is nearer
                           Case { 66.0, 0, 1, 65.0 },  // F sharp: F and G equally near, F wins
                           Case { 61.4, 0, 0, 61.0 },  // chromatic: the nearest semitone
                           Case { 61.6, 0, 0, 62.0 },
                           Case { 63.2, 0, 1, 64.0 },  // D sharp is not in C major
                           Case { 63.2, 0, 2, 63.0 },  // but is in C minor
                           Case { 66.0, 0, 2, 65.0 },
                           Case { 61.4, 9, 2, 62.0 },  // A minor holds the notes of C major
                           Case { 61.4, 2, 1, 61.0 },  // D major has C sharp
                           Case { 44.9, 7, 1, 45.0 },  // G major: F sharp (42) and G (43) far, A (45) near
                           Case { 68.0, 0, 1, 67.0 } })// G sharp: G and A equally near, G wins
        EXPECT_EQ (kyvsuite::quantiseNote (c.note, c.key, c.scale), c.expected)
            << c.note << " in key " << c.key << ", scale " << c.scale;
}

TEST (PitchDetector, FindsSinesAndHarmonicTonesFrom65To1000HzWithinOneLagStep)
{
    for (double rate : { 48000.0, 44100.0 })
    {
        kyvsuite::ColourEngine probe (pitchel);
        probe.prepare (rate, 512);
        const double decimated = rate / probe.decimationFactor;
        for (bool harmonic : { false, true })
            for (double f : { 65.0, 70.0, 78.0, 100.0, 150.0, 220.0, 330.0, 440.0, 660.0, 880.0, 1000.0 })
            {
                const auto in = harmonic ? harmonicTone (f, 24000, rate) : sine (0.5, f, rate, 24000);
                const float found = detected (in, rate);
                ASSERT_GT (found, 0.0f) << f << " Hz at " << rate << (harmonic ? ", harmonic" : ", sine");
                EXPECT_NEAR (decimated / found, decimated / f, 1.0) << f << " Hz at " << rate << (harmonic ? ", harmonic" : ", sine");
            }
    }
}

TEST (PitchDetector, SilenceQuietTonesAndNoiseHaveNoPitch)
{
    std::vector<float> noise (24000);
    std::mt19937 generator (3);
    std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
    for (auto& x : noise)
        x = uniform (generator);

    EXPECT_EQ (detected (std::vector<float> (24000, 0.0f)), 0.0f);
    EXPECT_EQ (detected (sine (1e-4, 220.0, 48000.0, 24000)), 0.0f); // energy below the gate
    EXPECT_EQ (detected (noise), 0.0f);
}

TEST (PitchDetector, TonesOutsideLags8To123At48kHzAreNotReportedAsThemselves)
{
    for (double f : { 1300.0, 50.0 })
        EXPECT_GT (std::fabs (detected (sine (0.5, f, 48000.0, 24000)) - f), 0.05 * f) << f;
}

TEST (PitchCorrector, OutputPitchMovesToTheQuantisedNoteWithinTheRetuneTime)
{
    // Inputs at exactly 8000 / lag Hz are detected exactly, so the output lands on the note. They
    // are also whole multiples of 50 Hz: the shifter's two taps, 20 ms apart, are then in phase
    // and their crossfade adds no drift of its own (at other frequencies the taps' phase
    // difference drifts the output pitch by up to half a cycle per window period).
    struct Case { int lag; float key, scale; double targetNote; };
    for (const auto& c : { Case { 20, 0.0f, 1.0f, 67.0 },  // 400 Hz (note 67.35): G
                           Case { 20, 0.0f, 0.0f, 67.0 },  // chromatic: G
                           Case { 32, 0.0f, 1.0f, 59.0 },  // 250 Hz (note 59.21): B
                           Case { 32, 0.0f, 2.0f, 60.0 },  // in C minor B is out: C
                           Case { 80, 0.0f, 1.0f, 43.0 },  // 100 Hz (note 43.35): G
                           Case { 80, 4.0f, 1.0f, 44.0 } })// in E major G is out: G sharp
    {
        const double input = 8000.0 / c.lag, target = noteFrequency (c.targetNote);
        constexpr double retune = 0.04;
        ColourDriver driver (pitchel, 48000.0, { { 0, c.key }, { 1, c.scale }, { 2, (float) (retune * 1000.0) } });
        const auto in = sine (0.5, input, 48000.0, 48000);
        std::vector<float> out (in);
        size_t firstDetection = 0;
        for (size_t n = 0; n < in.size(); ++n)
        {
            float right = in[n];
            driver.engine.process (out[n], right, driver.values.data());
            if (firstDetection == 0 && driver.engine.detectedFrequency == (float) input)
                firstDetection = n;
        }
        ASSERT_GT (firstDetection, 0u);

        // The read point starts gliding at the detection (the output there is still the
        // latency's silence); after one Retune time about 63 % of the way is done.
        const size_t oneRetune = firstDetection + (size_t) (retune * 48000.0);
        const auto halfWindow = (size_t) (2.5 * 48000.0 / input);
        const double afterOneRetune = medianCycleFrequency (out, oneRetune - halfWindow, oneRetune + halfWindow);
        const double settled = medianCycleFrequency (out, oneRetune + 9600, oneRetune + 19200);
        const double moved = (afterOneRetune - input) / (target - input);
        EXPECT_GT (moved, 0.45) << c.lag;
        EXPECT_LT (moved, 0.8) << c.lag;
        EXPECT_NEAR (settled, target, 0.002 * target) << c.lag;
    }
}

TEST (PitchCorrector, NoCorrectionGivesTheInputDelayedByTheLatencyExactly)
{
    const auto loud = harmonicTone (160.0, 48000);
    auto quietAfterLoud = loud;
    for (size_t n = 12000; n < quietAfterLoud.size(); ++n)
        quietAfterLoud[n] *= 1e-4f;

    struct Case { const char* what; const std::vector<float>& in; float amount; size_t exactFrom; };
    for (const auto& c : { Case { "Amount 0", loud, 0.0f, 0 },
                           // Silence clears the pitch: the ratio glides back with its Retune time.
                           Case { "quiet after loud", quietAfterLoud, 1.0f, 12000 + 1440 + 4 * 768 + 10 * 1920 } })
    {
        ColourDriver driver (pitchel, 48000.0, { { 3, c.amount } });
        const auto [left, right] = driver.run (c.in);
        for (size_t n = c.exactFrom; n < left.size(); ++n)
        {
            const float expected = n >= 1440 ? c.in[n - 1440] : 0.0f;
            ASSERT_EQ (left[n], expected) << c.what << " at " << n;
            ASSERT_EQ (right[n], expected) << c.what << " at " << n;
        }
        if (c.exactFrom > 0)
            EXPECT_NE (left[c.exactFrom / 2], c.in[c.exactFrom / 2 - 1440]) << c.what; // it was corrected before
    }
}

TEST (Harmoniser, RightAfterPrepareBothVoicesAreTheInputDelayedBy30Ms)
{
    for (float spread : { 0.0f, 0.7f, 1.0f })
    {
        // Intervals 0 and no pitch before the first analysis (at frame 768): every ratio is 1.
        // The input is held back until frame 700 so that the 30 ms delay shows within that time.
        ColourDriver driver (chorwen, 48000.0, { { 2, 0.0f }, { 3, 0.0f }, { 4, spread }, { 6, 1.0f } });
        std::vector<float> left (2000, 0.0f), right (2000, 0.0f);
        const auto tone = harmonicTone (150.0, 2000), other = sine (0.4, 500.0, 48000.0, 2000);
        for (size_t n = 0; n < 700; ++n)
        {
            left[n] = tone[n];
            right[n] = other[n];
        }
        const auto out = driver.run (left, right);
        for (size_t n = 0; n < 2000; ++n)
        {
            const float l = n >= 1440 ? left[n - 1440] : 0.0f, r = n >= 1440 ? right[n - 1440] : 0.0f;
            ASSERT_FLOAT_EQ (out.first[n], 0.6f * (2.0f - spread) * l) << n;
            ASSERT_FLOAT_EQ (out.second[n], 0.6f * (2.0f - spread) * r) << n;
        }
    }
}

TEST (Harmoniser, EachVoiceSingsItsIntervalInKeyOnItsOwnSideAtFullSpread)
{
    // 200 Hz is note 55.35 (and detected exactly, see above); in C major a third up (59.35)
    // becomes B (59) and a fifth up (62.35) D (62).
    ColourDriver driver (chorwen, 48000.0, { { 2, 4.0f }, { 3, 7.0f }, { 4, 1.0f }, { 6, 1.0f } });
    const auto [left, right] = driver.run (sine (0.5, 200.0, 48000.0, 48000));
    EXPECT_NEAR (medianCycleFrequency (left, 24000, 48000), noteFrequency (59.0), 0.002 * noteFrequency (59.0));
    EXPECT_NEAR (medianCycleFrequency (right, 24000, 48000), noteFrequency (62.0), 0.002 * noteFrequency (62.0));
}

TEST (PitchDetector, StopsAtTheFirstCorrelationPeakOnlyWhenItIsAbove088)
{
    // A 150 Hz tone whose octave is a times as strong as the fundamental correlates at half its
    // period by (a^2 - 1) / (a^2 + 1): 0.83 for a = 3.28, below the early stop, so the search goes
    // on to the full period and finds 150 Hz; 0.93 for a = 5.25, above it, so it stops at 300 Hz.
    const auto tone = [] (double a)
    {
        std::vector<float> x (24000);
        for (size_t n = 0; n < x.size(); ++n)
        {
            const double w = 2.0 * M_PI * 150.0 * (double) n / 48000.0;
            x[n] = (float) (0.1 * (std::sin (w) + a * std::sin (2.0 * w)));
        }
        return x;
    };
    EXPECT_NEAR (detected (tone (3.28), 48000.0), 150.0, 3.0);
    EXPECT_NEAR (detected (tone (5.25), 48000.0), 300.0, 6.0);
}

TEST (PitchDetector, TheEnergyGateSitsAtOneTenThousandthOverTheWindow)
{
    // 512 decimated values of a sine of amplitude a hold 256 a^2: the gate of 0.0001 lies at
    // a = 0.000625. At 0.7 times that (half the energy) there is no pitch; at 1.4 times (twice the
    // energy) it is found.
    EXPECT_EQ (detected (sine (0.00044, 220.0, 48000.0, 24000)), 0.0f);
    EXPECT_NEAR (detected (sine (0.00088, 220.0, 48000.0, 24000)), 220.0, 4.0);
}
