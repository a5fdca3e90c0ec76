#pragma once

// The audio path's per-sample stages written as whole-run loops, so that the compiler can turn
// them into vector code. Each gives exactly what the frame-by-frame stage gives, bit for bit.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kyvsuite
{

// The longest run the loops here take.
constexpr int longestRun = 256;

// The meter fold over a run of at most longestRun frames: peak = max (peak, max (|a|, |b|)) frame
// after frame, with std::max's order of operands, so that a NaN on the left hides its frame and
// a NaN on the right is passed over. Each frame's peak is taken first, with 0 for a hidden frame
// (it cannot raise a peak that starts at 0 or more); the largest of those non-negative numbers
// does not depend on the order in which they are compared, so they are folded in halves, which
// the compiler can vectorise where a running maximum would stay one comparison at a time.
inline float foldFramePeaks (float peak, const float* a, const float* b, int n) noexcept
{
    float frames[longestRun];
    for (int i = 0; i < n; ++i)
        frames[i] = std::max (0.0f, std::max (std::abs (a[i]), std::abs (b[i])));
    for (int length = n; length > 1;)
    {
        const int half = length / 2, kept = length - half;
        for (int i = 0; i < half; ++i)
            frames[i] = std::max (frames[i], frames[i + kept]);
        length = kept;
    }
    return n > 0 ? std::max (peak, frames[0]) : peak;
}

// out = dry + (wet - dry) * amount, then 0 where that is not finite; in place on wet.
inline void crossfadeAndSilenceNonFinite (float* wet, const float* dry, float amount, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float out = dry[i] + (wet[i] - dry[i]) * amount;
        wet[i] = std::isfinite (out) ? out : 0.0f;
    }
}

// The same with an amount per frame (the crossfade while it glides).
inline void crossfadeAndSilenceNonFinite (float* wet, const float* dry, const float* amounts, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float out = dry[i] + (wet[i] - dry[i]) * amounts[i];
        wet[i] = std::isfinite (out) ? out : 0.0f;
    }
}

// A run of frames through a delay line of line.size() samples (the delay is one less) that at
// every frame stores the input at the write index, steps the index on and reads what is there.
// Here the line is read where it holds samples of earlier runs, the rest of the output is the
// input itself, delayed, and the line then keeps the run's last samples. The caller steps the
// index on by n, modulo the length.
inline void delayThroughLine (std::vector<float>& line, size_t writeIndex, const float* in, float* out, int numFrames) noexcept
{
    const size_t length = line.size();
    const size_t delay = length - 1;
    const size_t n = (size_t) numFrames;

    // Ring copies of at most the line's length, split where they pass its end.
    auto readRing = [&] (size_t position, float* to, size_t count) {
        const size_t first = std::min (count, length - position);
        std::copy (line.data() + position, line.data() + position + first, to);
        std::copy (line.data(), line.data() + (count - first), to + first);
    };
    auto writeRing = [&] (size_t position, const float* from, size_t count) {
        const size_t first = std::min (count, length - position);
        std::copy (from, from + first, line.data() + position);
        std::copy (from + first, from + count, line.data());
    };

    const size_t fromLine = std::min (n, delay);
    readRing ((writeIndex + 1) % length, out, fromLine);
    std::copy (in, in + (n - fromLine), out + fromLine);

    const size_t kept = std::min (n, length);
    writeRing ((writeIndex + (n - kept)) % length, in + (n - kept), kept);
}

} // namespace kyvsuite
