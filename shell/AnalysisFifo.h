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
        for (uint32_t i = 0; i < n; ++i)
        {
            frames[(w + i) & mask][0] = left[i];
            frames[(w + i) & mask][1] = right[i];
        }
        writeCount.store (w + n, std::memory_order_release);
    }

    uint32_t fillLevel() const noexcept
    {
        return writeCount.load (std::memory_order_acquire) - readCount.load (std::memory_order_relaxed);
    }
};

} // namespace kyvsuite
