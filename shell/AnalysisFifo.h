#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace kyvsuite
{

// Single-producer (audio thread), single-consumer (spectrum view) ring of stereo output frames.
// Counters wrap modulo 2^32; the fill level is always writeCount - readCount.
struct AnalysisFifo
{
    static constexpr uint32_t capacity = 16384;
    static constexpr uint32_t mask = capacity - 1;

    float frames[capacity][2] {};
    std::atomic<uint32_t> writeCount { 0 };
    std::atomic<uint32_t> readCount { 0 };
    std::atomic<double> sampleRate { 48000.0 };

    // Audio thread. A full ring drops the frame: audio never waits for the view.
    void push (float left, float right) noexcept { push (&left, &right, 1); }

    // Audio thread: a run of frames, as many as fit; the rest are dropped.
    void push (const float* left, const float* right, int numFrames) noexcept
    {
        const uint32_t w = writeCount.load (std::memory_order_relaxed);
        const uint32_t r = readCount.load (std::memory_order_acquire);
        const uint32_t used = w - r;
        const uint32_t space = used < capacity ? capacity - used : 0u;
        const uint32_t n = numFrames <= 0 ? 0u : std::min (space, static_cast<uint32_t> (numFrames));
        // In at most two stretches, split where the run passes the ring's end.
        const uint32_t position = w & mask;
        const uint32_t first = std::min (n, capacity - position);
        interleave (frames + position, left, right, first);
        interleave (frames, left + first, right + first, n - first);
        writeCount.store (w + n, std::memory_order_release);
    }

    static void interleave (float (*to)[2], const float* left, const float* right, uint32_t count) noexcept
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            to[i][0] = left[i];
            to[i][1] = right[i];
        }
    }

    uint32_t fillLevel() const noexcept
    {
        return writeCount.load (std::memory_order_acquire) - readCount.load (std::memory_order_relaxed);
    }
};

} // namespace kyvsuite
