#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace kyvtest
{

// A deterministic test signal with low-frequency content where the low-end models act, a
// mid tone and a little noise. The same generator feeds in-process and hosted renders.
inline std::vector<float> testSignal (int numSamples, int channel, double rate = 48000.0)
{
    std::vector<float> s ((size_t) numSamples);
    uint32_t noise = 12345u + (uint32_t) channel;
    for (int i = 0; i < numSamples; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        const double t = i / rate;
        s[(size_t) i] = (float) (0.4 * std::sin (2.0 * M_PI * (channel ? 55.0 : 40.0) * t)
                                 + 0.2 * std::sin (2.0 * M_PI * 1000.0 * t)
                                 + 0.1 * ((double) (noise >> 8) / 16777216.0 - 0.5));
    }
    return s;
}

} // namespace kyvtest
