// Boxwell (id 53): the pass-through response leaves only the two one-pole cuts, the early
// reflections sit at 23, 31 and 47 ms with gains 0.4 and 0.2, a loaded response is what the
// input is convolved with, and the vectorised convolution sum is its fixed order of part-sums and
// stays within a float step of the in-order one.
#include "Measurement.h"

#include "engines/colour/CabinetConvolution.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <random>

using namespace kyvtest;

namespace
{
constexpr int boxwell = 53;

std::vector<float> randomSignal (size_t length, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    std::vector<float> s (length);
    for (auto& x : s)
        x = uniform (generator);
    return s;
}

TEST (Cabinet, PassThroughResponseLeavesOnlyTheLowAndHighCut)
{
    for (float lowCut : { 20.0f, 200.0f })
        for (float highCut : { 18000.0f, 3000.0f })
            for (double f : { 30.0, 100.0, 1000.0, 5000.0, 16000.0 })
            {
                ColourDriver driver (boxwell, 48000.0, { { 0, lowCut }, { 1, highCut }, { 2, 0.0f } });
                driver.engine.setImpulseResponse (nullptr, 0);
                const auto in = sine (0.25, f, 48000.0, 52800);
                const auto [left, right] = driver.run (in);

                const auto expected = (1.0 - onePoleLowPass (lowCut, f)) * onePoleLowPass (highCut, f);
                EXPECT_NEAR (gainDbAt (in, left, f, 4800), dbOf (std::abs (expected)), 0.01)
                    << "low cut " << lowCut << ", high cut " << highCut << ", at " << f << " Hz";
                EXPECT_EQ (left, right);
            }
}

TEST (Cabinet, RoomAddsReflectionsAt23And31MsPerSideAnd47MsOnBoth)
{
    // The same input with Room r and Room 0: the difference is the dry cabinet output, delayed
    // and scaled by the reflections only, in proportion to Room.
    const auto left = randomSignal (6000, 1), right = randomSignal (6000, 2);
    auto render = [&] (float room) { return ColourDriver (boxwell, 48000.0, { { 2, room } }).run (left, right); };
    const auto plain = render (0.0f);
    for (float room : { 1.0f, 0.35f })
    {
        const auto reflected = render (room);
        struct Side { const std::vector<float>& plain; const std::vector<float>& reflected; size_t ownDelay; };
        for (const auto& side : { Side { plain.first, reflected.first, 1104 }, Side { plain.second, reflected.second, 1488 } })
        {
            float worst = 0.0f;
            for (size_t n = 0; n < side.plain.size(); ++n)
            {
                const float own = n >= side.ownDelay ? side.plain[n - side.ownDelay] : 0.0f;
                const float shared = n >= 2256 ? side.plain[n - 2256] : 0.0f;
                worst = std::max (worst, std::fabs (side.reflected[n] - side.plain[n] - room * (0.4f * own + 0.2f * shared)));
            }
            EXPECT_LT (worst, 2e-6f) << "reflection at " << side.ownDelay << " samples, room " << room;
        }
    }
}

TEST (Cabinet, ALoadedResponseIsWhatTheInputIsConvolvedWith)
{
    // A response of one tap of 0.5 after 100 zeros gives half the pass-through output, 100
    // samples later; setting it clears the history, so what ran before leaves no trace.
    const auto input = randomSignal (4000, 6);
    ColourDriver passThrough (boxwell), delayed (boxwell);
    passThrough.engine.setImpulseResponse (nullptr, 0);
    std::vector<float> response (101, 0.0f);
    response[100] = 0.5f;
    delayed.run (randomSignal (3000, 7)); // history and filters filled, then the filters settle
    delayed.run (std::vector<float> (48000, 0.0f));
    delayed.engine.setImpulseResponse (response.data(), response.size());

    const auto reference = passThrough.runMono (input);
    const auto out = delayed.runMono (input);
    for (size_t n = 0; n < out.size(); ++n)
        ASSERT_NEAR (out[n], n >= 100 ? 0.5f * reference[n - 100] : 0.0f, 1e-7f) << n;

    // The setter's history clearing, seen in the convolution alone.
    kyvsuite::CabinetConvolution used, fresh;
    used.setResponse (response);
    float a[2], b[2];
    for (float x : input)
    {
        const float frame[2] { x, -x };
        used.process (frame, a);
    }
    used.setResponse (response);
    fresh.setResponse (response);
    for (float x : input)
    {
        const float frame[2] { x, 0.5f * x };
        used.process (frame, a);
        fresh.process (frame, b);
        ASSERT_EQ (a[0], b[0]);
        ASSERT_EQ (a[1], b[1]);
    }
}

// The 32 part-sums the convolution promises, whatever vector instructions compute them: part l
// adds the products k = l, l + 32, ... of the zero-padded run, then the parts are folded in halves.
float laneOrderSum (const std::vector<float>& input, const std::vector<float>& response, size_t n)
{
    const size_t taps = response.size(), padded = (taps + 31) / 32 * 32;
    double parts[32] {};
    for (size_t k = 0; k < padded; ++k)
    {
        const size_t age = padded - 1 - k; // the run's last sample is the newest
        const float tap = age < taps ? response[age] : 0.0f;
        const float x = age <= n ? input[n - age] : 0.0f;
        parts[k % 32] += (double) (x * tap);
    }
    for (size_t width = 16; width >= 4; width /= 2)
        for (size_t l = 0; l < width; ++l)
            parts[l] += parts[l + width];
    return (float) ((parts[0] + parts[2]) + (parts[1] + parts[3]));
}
} // namespace

TEST (Cabinet, EveryConvolutionSampleIsTheFixedPartSumAndWithinOneFloatStepOfTheInOrderSum)
{
    // The in-order sum: tap 0 first, each product rounded to single precision, the sum in double.
    // Lengths cover a part-filled block, fewer blocks than the loop reads ahead, a ragged tail and
    // the two lengths with a loop of their own (256 and 2048).
    int worstSteps = 0;
    for (size_t taps : { (size_t) 1, (size_t) 7, (size_t) 100, (size_t) 256, (size_t) 1001, (size_t) 2047, (size_t) 2048 })
    {
        const auto response = randomSignal (taps, 10 + (unsigned) taps);
        const std::vector<float> input[2] { randomSignal (6000, 20 + (unsigned) taps, 1.0f),
                                            randomSignal (6000, 30 + (unsigned) taps, 0.01f) };
        kyvsuite::CabinetConvolution convolution;
        convolution.setResponse (response);
        for (size_t n = 0; n < input[0].size(); ++n)
        {
            const float frame[2] { input[0][n], input[1][n] };
            float fast[2];
            convolution.process (frame, fast);

            for (int c = 0; c < 2; ++c)
            {
                ASSERT_EQ (std::bit_cast<int32_t> (fast[c]), std::bit_cast<int32_t> (laneOrderSum (input[c], response, n)))
                    << taps << " taps, channel " << c << ", sample " << n;
                double sum = 0.0;
                for (size_t j = 0; j < taps && j <= n; ++j)
                    sum += (double) (input[c][n - j] * response[j]);
                const float inOrder = (float) sum;
                const int steps = std::abs ((int) (std::bit_cast<int32_t> (fast[c]) - std::bit_cast<int32_t> (inOrder)));
                ASSERT_TRUE (std::signbit (fast[c]) == std::signbit (inOrder) || fast[c] == inOrder) << n;
                worstSteps = std::max (worstSteps, steps);
            }
        }
    }
    std::printf ("largest difference from the in-order sum: %d float step(s)\n", worstSteps);
    EXPECT_LE (worstSteps, 1);
}
