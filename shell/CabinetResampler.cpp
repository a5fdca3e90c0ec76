/*
 * Converts impulse responses between sample rates by linear interpolation, with results capped at
 * maximumCabinetSamples. One path resamples stored mono samples and falls back to at least one
 * output sample; the other folds multichannel audio to mono and returns nothing when the input is
 * unusable. Both read output i at input position i * source rate / target rate, holding the last
 * input sample past the end.
 */
#include "CabinetResampler.h"

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

namespace
{
    bool isUsableRate (double rate) { return std::isfinite (rate) && rate > 0.0; }
}

std::vector<float> resampleCabinet (const std::vector<float>& s, double fromRate, double toRate)
{
    const size_t n = s.size();
    if (n == 0)
        return {};
    if (! isUsableRate (fromRate) || ! isUsableRate (toRate))
        fromRate = toRate = 1.0;

    // The length is bounded while still a double, because an extreme rate ratio could exceed what
    // size_t can hold. 1000 samples from 96000 to 48000 Hz give 500.
    double length = std::trunc ((double) n * toRate / fromRate);
    if (! (length >= 1.0)) length = 1.0;
    if (length > (double) maximumCabinetSamples) length = (double) maximumCabinetSamples;
    const auto m = (size_t) length;

    std::vector<float> out (m);
    for (size_t i = 0; i < m; ++i)
    {
        // From 44100 to 48000 Hz, i = 3 gives p = 2.75625, so the output lies 0.75625 of the way
        // from s[2] to s[3].
        const double p = (double) i * fromRate / toRate;
        const size_t a = std::min ((size_t) std::trunc (p), n - 1);
        const size_t b = std::min (a + 1, n - 1);
        const auto f = (float) (p - std::floor (p));
        out[i] = s[a] + f * (s[b] - s[a]);
    }
    return out;
}

std::vector<float> foldImpulseResponse (const float* const* channels, int numChannels, int frames,
                                        double fileRate, double currentRate)
{
    if (channels == nullptr || numChannels < 1 || frames < 1 || ! isUsableRate (fileRate) || ! isUsableRate (currentRate))
        return {};

    const double length = std::trunc ((double) frames * currentRate / fileRate);
    if (! (length >= 1.0))
        return {};
    const auto m = (size_t) std::min (length, (double) maximumCabinetSamples);

    const auto last = (size_t) frames - 1;
    std::vector<float> out (m);
    for (size_t i = 0; i < m; ++i)
    {
        const double p = (double) i * fileRate / currentRate;
        const auto whole = (size_t) std::trunc (p);
        const size_t a0 = std::min (whole, last);
        const size_t a1 = whole + 1 <= last ? whole + 1 : last;
        const double f = p - (double) a0;

        double sum = 0.0;
        for (int c = 0; c < numChannels; ++c)
            sum += (double) channels[c][a0] * (1.0 - f) + (double) channels[c][a1] * f;
        const auto mean = (float) (sum / numChannels);
        out[i] = std::isfinite (mean) ? mean : 0.0f;
    }
    return out;
}

} // namespace kyvsuite
