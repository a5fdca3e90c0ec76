#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kyvsuite
{

// The cabinet's direct convolution: a response of 1 to 2048 taps against the last 2048 input
// samples of each channel (the engine keeps the response itself; this is its working copy).
//
// Each product is formed in single precision and the sum in double precision, rounded to single
// at the end. The products are added in 32 interleaved partial sums (the k-th product of the padded
// run goes to sum k mod 32) that are combined in a fixed order, so the loop vectorises; the result
// can differ from the in-order sum by rounding only (a test measures it) and is the same whichever
// vector instructions the processor offers (the loop is compiled for several, picked at run time).
//
// The history keeps every sample twice, 2048 places apart, so the newest `taps` samples are
// always one contiguous run; the response is kept reversed (and padded with leading zeros to a
// multiple of 32) to walk that run forwards.
class CabinetConvolution
{
public:
    static constexpr int historyLength = 2048;
    static constexpr int lanes = 32;

    CabinetConvolution() { clearHistory(); }

    // Takes a response of 1 to 2048 taps (more are ignored; none is silence) and clears both
    // histories and the write position. Allocates: never call it from the audio path.
    void setResponse (const std::vector<float>& taps);

    void clearHistory() noexcept;

    // Writes x into the channel's history at the write position and returns the convolution sum.
    float process (int channel, float x) noexcept
    {
        float* h = history[channel];
        h[position] = x;
        h[position + historyLength] = x;
        return dotFunction (h + position + historyLength + 1 - (int) reversed.size(), reversed.data(), (int) reversed.size());
    }

    // After both channels: the next frame's write position.
    void advance() noexcept { position = (position + 1) & (historyLength - 1); }

private:
    using DotFunction = float (*) (const float* history, const float* response, int length) noexcept;
    static DotFunction fastestDot() noexcept;

    std::vector<float> reversed; // newest-last order, zero-padded at the front to a multiple of 8
    alignas (64) float history[2][2 * historyLength];
    uint32_t position = 0;
    DotFunction dotFunction = fastestDot();
};

} // namespace kyvsuite
