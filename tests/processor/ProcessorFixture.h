#pragma once

// Drives a Processor the way a host does: prepare, then blocks through processBlock.
#include "shell/Processor.h"

#include <cmath>
#include <vector>

namespace kyvtest
{

// A deterministic stereo test signal with low-frequency content where model 14 acts.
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

inline void setParameter (kyvsuite::Processor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// Runs the whole signal through the processor in blocks of the given sizes (cycled).
inline std::vector<std::vector<float>> render (kyvsuite::Processor& p, const std::vector<std::vector<float>>& input,
                                               const std::vector<int>& blockSizes)
{
    const int channels = (int) input.size();
    const int total = (int) input[0].size();
    std::vector<std::vector<float>> out (input);
    juce::MidiBuffer midi;
    int start = 0;
    size_t next = 0;
    while (start < total)
    {
        const int n = std::min (blockSizes[next++ % blockSizes.size()], total - start);
        std::vector<float*> ptrs;
        for (int c = 0; c < channels; ++c)
            ptrs.push_back (out[(size_t) c].data() + start);
        juce::AudioBuffer<float> block (ptrs.data(), channels, n);
        p.processBlock (block, midi);
        start += n;
    }
    return out;
}

inline std::vector<std::vector<float>> stereoSignal (int numSamples)
{
    return { testSignal (numSamples, 0), testSignal (numSamples, 1) };
}

} // namespace kyvtest
