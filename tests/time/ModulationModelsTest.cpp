// Modulation, stereo and the shifter measured from their output: the tremolo's gain period and
// its pan mode, the phaser's notch and its sweep, the rotor's speed and spin-up, the width tool's
// mid/side identities, the ensemble's single voice, the flanger and doubler delays, and the
// shifter moving a sine with its image held down as far as the Hilbert pair allows.
#include "TimeDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

using namespace kyvtest;

namespace
{

constexpr double rate = 48000.0;

auto sine (double hz, float amplitude = 0.5f)
{
    return [=] (size_t n, float& l, float& r) { l = r = amplitude * (float) std::sin (2.0 * M_PI * hz * (double) n / rate); };
}

// Amplitude of frequency hz in x[begin, end) (a single DFT bin under a Hann window).
double amplitudeAt (const std::vector<float>& x, size_t begin, size_t end, double hz)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    for (size_t n = begin; n < end; ++n)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) (n - begin) / (double) (end - begin));
        sum += w * (double) x[n] * std::polar (1.0, -2.0 * M_PI * hz * (double) n / rate);
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

// RMS of consecutive windows of `size` samples.
std::vector<double> envelope (const std::vector<float>& x, size_t size)
{
    std::vector<double> e;
    for (size_t start = 0; start + size <= x.size(); start += size)
    {
        double s = 0.0;
        for (size_t n = start; n < start + size; ++n)
            s += (double) x[n] * x[n];
        e.push_back (std::sqrt (s / (double) size));
    }
    return e;
}

// Indices of the local maxima (over +-radius) of e that rise above threshold.
std::vector<size_t> peaks (const std::vector<double>& e, size_t radius, double threshold)
{
    std::vector<size_t> found;
    for (size_t i = radius; i + radius < e.size(); ++i)
    {
        bool top = e[i] > threshold;
        for (size_t j = i - radius; top && j <= i + radius; ++j)
            top = j == i || e[j] < e[i] || (e[j] == e[i] && j > i);
        if (top)
            found.push_back (i);
    }
    return found;
}

} // namespace

TEST (ModulationModels, TremoloGainFollowsItsRateAndPanModeSharesOneGainBetweenTheSides)
{
    // A constant input shows the gain itself: 1 - depth (lfo + 1) / 2, at 4 Hz, mix 1.
    const auto dc = [] (size_t, float& l, float& r) { l = r = 1.0f; };
    const auto out = timeRender (45, with (45, { { 0, 4.0f }, { 2, 1.0f }, { 5, 1.0f } }), 48000, dc);
    std::vector<double> gain (out.left.begin(), out.left.end());
    const auto highs = peaks (gain, 2000, 0.99);
    ASSERT_GE (highs.size(), 3u);
    for (size_t i = 1; i < highs.size(); ++i)
        EXPECT_NEAR ((double) (highs[i] - highs[i - 1]), rate / 4.0, 2.0);
    EXPECT_NEAR (*std::min_element (gain.begin(), gain.end()), 0.0, 1e-6);

    // Pan mode puts the right side half a cycle later: with a square-ish shape the two gains add to 1.
    const auto pan = timeRender (45, with (45, { { 0, 3.0f }, { 1, 1.0f }, { 2, 1.0f }, { 4, 1.0f }, { 5, 1.0f } }), 24000, dc);
    for (size_t n = 0; n < pan.left.size(); n += 97)
        ASSERT_NEAR (pan.left[n] + pan.right[n], 1.0f, 1e-5f) << n;
}

TEST (ModulationModels, PhaserNotchSitsAtTheCentreAndSweepsTwiceACycle)
{
    // Two stages at depth 0 turn the phase by half a cycle at Centre: mixed half and half, that
    // frequency cancels while one two octaves below passes.
    const auto still = with (43, { { 0, 2.0f }, { 2, 0.0f }, { 3, 0.0f }, { 4, 1000.0f }, { 6, 0.5f } });
    const auto atCentre = timeRender (43, still, 24000, sine (1000.0));
    const auto below = timeRender (43, still, 24000, sine (250.0));
    EXPECT_LT (amplitudeAt (atCentre.left, 4800, 24000, 1000.0), 0.5 * 0.01);
    EXPECT_GT (amplitudeAt (below.left, 4800, 24000, 250.0), 0.5 * 0.5);

    // Swept at 1 Hz, the notch passes 1 kHz twice a cycle: the tone's level dips every 0.5 s.
    const auto swept = with (43, { { 0, 2.0f }, { 1, 1.0f }, { 2, 0.3f }, { 3, 0.0f }, { 4, 1000.0f }, { 6, 0.5f } });
    const auto out = timeRender (43, swept, 4 * 48000, sine (1000.0));
    auto level = envelope (out.left, 240);
    for (auto& v : level) v = -v;
    const auto dips = peaks (level, 40, -1.0);
    ASSERT_GE (dips.size(), 6u);
    for (size_t i = 1; i < dips.size(); ++i)
        EXPECT_NEAR ((double) (dips[i] - dips[i - 1]) * 240.0, rate / 2.0, 480.0) << i;
}

TEST (ModulationModels, RotorSpinsUpFromRestAndSettlesAtItsSpeed)
{
    // Horn only, a 5 kHz tone (above the crossover): the horn's gain swings once per turn.
    const auto values = with (44, { { 0, 1.0f }, { 1, 1.0f }, { 2, 1.0f }, { 3, 1.0f }, { 6, 1.0f } });
    const auto out = timeRender (44, values, 8 * 48000, sine (5000.0));
    const auto level = envelope (out.left, 48); // one value per millisecond
    const auto turns = peaks (level, 40, 0.0);
    ASSERT_GE (turns.size(), 20u);

    // speed(t) = 6.3 (1 - e^-t) from rest: around t = 1 s the turns take 1 / 3.98 s ...
    for (size_t i = 1; i < turns.size(); ++i)
    {
        const double mid = (double) (turns[i] + turns[i - 1]) / 2000.0;
        if (mid > 0.9 && mid < 1.1)
            EXPECT_NEAR (1000.0 / (double) (turns[i] - turns[i - 1]), 6.3 * (1.0 - std::exp (-mid)), 0.35) << mid;
        // ... and after 6 s they come at 6.3 Hz.
        if (mid > 6.0)
            EXPECT_NEAR (1000.0 / (double) (turns[i] - turns[i - 1]), 6.3, 0.2) << mid;
    }
}

TEST (ModulationModels, WidthToolKeepsTheInputAtUnityAndFoldsToMonoAtZero)
{
    const auto stereo = [] (size_t n, float& l, float& r) {
        l = 0.5f * (float) std::sin (0.01 * (double) n);
        r = 0.3f * (float) std::cos (0.037 * (double) n);
    };
    const auto unity = timeRender (46, with (46, { { 0, 1.0f }, { 1, 0.0f } }), 4800, stereo);
    const auto mono = timeRender (46, with (46, { { 0, 0.0f }, { 1, 0.0f } }), 4800, stereo);
    for (size_t n = 0; n < 4800; ++n)
    {
        float l, r;
        stereo (n, l, r);
        ASSERT_NEAR (unity.left[n], l, 1e-7f) << n;
        ASSERT_NEAR (unity.right[n], r, 1e-7f) << n;
        ASSERT_EQ (mono.left[n], mono.right[n]) << n;
        ASSERT_NEAR (mono.left[n], (l + r) * 0.5f, 1e-7f) << n;
    }
}

TEST (ModulationModels, SingleEnsembleVoiceIsCentredAndFlangerCancelsAtTheLatency)
{
    // One voice at depth 0 is the left input 20 ms late, the same in both channels.
    const auto chorus = timeImpulse (41, with (41, { { 1, 0.0f }, { 2, 1.0f }, { 5, 1.0f } }), 2000);
    EXPECT_EQ (firstNonZero (chorus.left), 960u);
    EXPECT_EQ (chorus.left, chorus.right);

    // Offset 0, depth 0, through zero: the flanger reads at the latency, so with feedback 0 the wet
    // signal is the delayed input, and inverted at mix 0.5 it cancels it.
    const int latency = 576;
    const auto same = timeRender (42, with (42, { { 1, 0.0f }, { 2, 0.0f }, { 6, 0.7f } }), 4000, sine (440.0));
    const auto cancel = timeRender (42, with (42, { { 1, 0.0f }, { 2, 0.0f }, { 5, -1.0f }, { 6, 0.5f } }), 4000, sine (440.0));
    for (size_t n = 0; n < 4000; ++n)
    {
        float l, r;
        sine (440.0) (n - latency, l, r);
        const float delayed = n >= (size_t) latency ? l : 0.0f;
        ASSERT_NEAR (same.left[n], delayed, 1e-6f) << n;
        ASSERT_EQ (cancel.left[n], 0.0f) << n;
    }
}

TEST (ModulationModels, DoublerReadsAtDelayPlusHalfAWindowAndDetunesOppositeWays)
{
    // Detune 0 keeps both voices still at B + W / 2: 18 ms + 17.5 ms.
    const auto still = timeImpulse (47, with (47, { { 0, 0.0f }, { 5, 1.0f } }), 3000);
    EXPECT_EQ (firstNonZero (still.left), 1704u);
    EXPECT_EQ (firstNonZero (still.right), 1704u);

    // 30 cents: the left voice falls and the right rises by that much (spread 1 keeps them apart).
    const auto out = timeRender (47, with (47, { { 0, 30.0f }, { 5, 1.0f } }), 3 * 48000, sine (1000.0));
    const double down = 1000.0 * std::pow (2.0, -30.0 / 1200.0), up = 1000.0 * std::pow (2.0, 30.0 / 1200.0);
    EXPECT_GT (amplitudeAt (out.left, 9600, out.left.size(), down), 4.0 * amplitudeAt (out.left, 9600, out.left.size(), 1000.0));
    EXPECT_GT (amplitudeAt (out.right, 9600, out.right.size(), up), 4.0 * amplitudeAt (out.right, 9600, out.right.size(), 1000.0));
}

TEST (ModulationModels, ShifterMovesASineByTheShiftAndHoldsTheImageDownAsFarAsItsFilterAllows)
{
    // Shift 0 is the input 64 samples late.
    const auto still = timeImpulse (48, with (48, { { 0, 0.0f }, { 5, 1.0f } }), 200);
    EXPECT_EQ (firstNonZero (still.left), 64u);
    EXPECT_EQ (still.left[64], 1.0f);

    // With H the 90-degree filter's gain at the input frequency (measured here from the table
    // itself), the shifted tone keeps (1 + H) / 2 of the input and the image |1 - H| / 2.
    kyvsuite::TimeEngine table (48);
    table.prepare (rate, 512);
    for (double input : { 500.0, 2000.0, 8000.0 })
        for (float shift : { 150.0f, -300.0f })
        {
            std::complex<double> h;
            for (int j = 0; j < kyvsuite::TimeEngine::hilbertLength; ++j)
                h += (double) table.hilbertCoefficients[j] * std::polar (1.0, -2.0 * M_PI * input / rate * (j - 64));
            const double gain = std::abs (h);
            const double expectedImage = std::fabs (1.0 - gain) / (1.0 + gain);

            const auto out = timeRender (48, with (48, { { 0, shift }, { 5, 1.0f } }), 48000, sine (input));
            const double moved = amplitudeAt (out.left, 4800, 48000, input + shift);
            const double image = amplitudeAt (out.left, 4800, 48000, input - shift);
            EXPECT_NEAR (moved, 0.5 * (1.0 + gain) / 2.0, 0.005) << input << " shifted by " << shift;
            EXPECT_LT (amplitudeAt (out.left, 4800, 48000, input), 1e-3) << input;
            EXPECT_NEAR (image / moved, expectedImage, 0.002 + 0.1 * expectedImage) << input << " shifted by " << shift;
        }
}
