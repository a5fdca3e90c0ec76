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

    // Writes one stereo frame into the histories at the write position, gives each channel's
    // convolution sum and moves the write position on.
    void process (const float in[2], float out[2]) noexcept
    {
        const int n = (int) reversed.size();
        const float* run[2];
        for (int c = 0; c < 2; ++c)
        {
            history[c][position] = in[c];
            history[c][position + historyLength] = in[c];
            run[c] = history[c] + position + historyLength + 1 - n;
        }
        dotFunction (run[0], run[1], reversed.data(), n, out);
        position = (position + 1) & (historyLength - 1);
    }

private:
    using DotFunction = void (*) (const float* left, const float* right, const float* response, int length, float* out) noexcept;
    static DotFunction fastestDot() noexcept;

    std::vector<float> reversed; // newest-last order, zero-padded at the front to a multiple of 32
    alignas (64) float history[2][2 * historyLength];
    uint32_t position = 0;
    DotFunction dotFunction = fastestDot();
};

} // namespace kyvsuite
