// The whole-run loops of the audio path against the frame-by-frame steps they stand for, on the
// inputs where a loop written for speed would differ: NaN on either side, infinities, -0,
// denormals, every run length, delay lines shorter and longer than the run.
#include "shell/AudioPathLoops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

float framePeakFold (float peak, const float* a, const float* b, int n)
{
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::max (std::abs (a[i]), std::abs (b[i])));
    return peak;
}
} // namespace

TEST (AudioPathLoops, PeakFoldIsTheFrameByFrameFoldForEveryLengthAndOddValues)
{
    const float odd[] = { NAN, -NAN, INFINITY, -INFINITY, -0.0f, 0.0f, 1.0e-45f, -3.0e38f, 0.75f, -2.0f };
    std::mt19937 rng (11);
    auto value = [&] {
        if (rng() % 3 == 0)
            return odd[rng() % std::size (odd)];
        return std::uniform_real_distribution<float> (-1.0f, 1.0f) (rng);
    };
    float a[kyvsuite::longestRun], b[kyvsuite::longestRun];
    for (int trial = 0; trial < 40; ++trial)
        for (int n = 0; n <= kyvsuite::longestRun; ++n)
        {
            for (int i = 0; i < n; ++i)
                a[i] = value(), b[i] = value();
            for (float start : { 0.0f, 0.5f })
            {
                const float expected = framePeakFold (start, a, b, n);
                ASSERT_TRUE (sameBits (kyvsuite::foldFramePeaks (start, a, b, n), expected)) << "length " << n << ", trial " << trial;
            }
        }

    // Which side a NaN is on decides what its frame counts for.
    const float nanLeft[] = { NAN }, loud[] = { 0.9f };
    EXPECT_EQ (kyvsuite::foldFramePeaks (0.0f, nanLeft, loud, 1), 0.0f);
    EXPECT_EQ (kyvsuite::foldFramePeaks (0.0f, loud, nanLeft, 1), 0.9f);
}

TEST (AudioPathLoops, DelayLineRunsGiveWhatTheFrameByFrameLineGives)
{
    std::mt19937 rng (5);
    for (size_t length : { 1u, 2u, 5u, 64u, 255u, 256u, 257u, 481u })
    {
        // The frame-by-frame line: store at the index, step on, read there.
        std::vector<float> frameLine (length, 0.0f), runLine (length, 0.0f);
        size_t frameIndex = 0, runIndex = 0;
        int processed = 0;
        while (processed < 5000)
        {
            const int n = (int) (rng() % (kyvsuite::longestRun + 1));
            std::vector<float> in ((size_t) n), expected ((size_t) n), out ((size_t) n, -1.0f);
            for (int i = 0; i < n; ++i)
            {
                in[(size_t) i] = (float) (processed + i + 1);
                frameLine[frameIndex] = in[(size_t) i];
                frameIndex = (frameIndex + 1) % length;
                expected[(size_t) i] = frameLine[frameIndex];
            }
            kyvsuite::delayThroughLine (runLine, runIndex, in.data(), out.data(), n);
            runIndex = (runIndex + (size_t) n) % length;
            ASSERT_EQ (out, expected) << "line of " << length << ", run of " << n << " after " << processed;
            ASSERT_EQ (runIndex, frameIndex);
            ASSERT_EQ (runLine, frameLine) << "line of " << length;
            processed += n;
        }
    }
}
