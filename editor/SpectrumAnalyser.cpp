#include "SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace kyvspectrum
{

SpectrumAnalyser::SpectrumAnalyser()
{
    // Symmetric Hann window: w[0] = w[2047] = 0.
    for (int n = 0; n < blockSize; ++n)
        window[(size_t) n] = (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * n / (blockSize - 1)));
}

int SpectrumAnalyser::analyse (kyvsuite::AnalysisFifo& fifo, float* spectrumDb) noexcept
{
    int blocks = 0;
    while (blocks < maxBlocksPerCall)
    {
        // Acquire on the write count makes the frames it covers visible before they are copied.
        const uint32_t written = fifo.writeCount.load (std::memory_order_acquire);
        const uint32_t read = fifo.readCount.load (std::memory_order_relaxed);
        if (written - read < (uint32_t) blockSize)
            break;
        analyseBlock (fifo, read, spectrumDb);
        ++blocks;
    }

    if (blocks == 0)
        for (int k = 0; k < binCount; ++k)
            spectrumDb[k] = std::max (spectrumDb[k] - 1.5f, floorDb);
    return blocks;
}

void SpectrumAnalyser::analyseBlock (kyvsuite::AnalysisFifo& fifo, uint32_t start, float* spectrumDb) noexcept
{
    // Copy both channels before releasing the slots to the audio thread.
    static_assert (blockSize <= kyvsuite::AnalysisFifo::capacity);
    std::array<float, blockSize> left, right;
    for (int n = 0; n < blockSize; ++n)
    {
        const auto& frame = fifo.frames[(start + (uint32_t) n) & kyvsuite::AnalysisFifo::mask];
        left[(size_t) n] = frame[0];
        right[(size_t) n] = frame[1];
    }
    fifo.readCount.store (start + (uint32_t) blockSize, std::memory_order_release);

    power.fill (0.0f);
    // A full-scale sine in both channels sums to 0 dB: Hann halves the amplitude, each channel gives 0.5.
    constexpr float scale = 8.0f / ((float) blockSize * (float) blockSize);
    for (const auto* channel : { &left, &right })
    {
        for (int n = 0; n < blockSize; ++n)
            input[(size_t) n] = { window[(size_t) n] * (*channel)[(size_t) n], 0.0f };
        fft.perform (input.data(), output.data(), false);
        for (int k = 0; k < binCount; ++k)
            power[(size_t) k] += scale * std::norm (output[(size_t) k]);
    }

    for (int k = 0; k < binCount; ++k)
    {
        const float level = 10.0f * std::log10 (std::max (power[(size_t) k], 1e-10f));
        spectrumDb[k] = std::max (spectrumDb[k] - 4.0f, level);
    }
}

} // namespace kyvspectrum
