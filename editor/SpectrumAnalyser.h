#pragma once

// Turns the processor's stereo output feed into displayed levels: Hann-windowed 2048-point FFTs of
// both channels, summed as power, shown with an instant rise and a limited fall.
#include "shell/AnalysisFifo.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>

namespace kyvspectrum
{

class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int blockSize = 1 << fftOrder; // 2048 frames per analysed block
    static constexpr int binCount = blockSize / 2;
    static constexpr int maxBlocksPerCall = 8;      // keeps up with 491,520 frames/s at 30 Hz
    static constexpr float floorDb = -100.0f;

    SpectrumAnalyser();

    // Consumes whole blocks from the feed (at most eight) and lowers or raises spectrumDb. When no
    // block was ready, every bin falls 1.5 dB towards the floor instead. Returns the blocks analysed.
    int analyse (kyvsuite::AnalysisFifo& fifo, float* spectrumDb) noexcept;

private:
    void analyseBlock (kyvsuite::AnalysisFifo& fifo, uint32_t start, float* spectrumDb) noexcept;

    juce::dsp::FFT fft { fftOrder };
    std::array<float, blockSize> window {};
    std::array<std::complex<float>, blockSize> input {};
    std::array<std::complex<float>, blockSize> output {};
    std::array<float, binCount> power {};
};

} // namespace kyvspectrum
