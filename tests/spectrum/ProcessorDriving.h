#pragma once

// Drives a kyvsuite::Processor the way a host does: parameters through the tree, audio through
// processBlock.
#include "shell/Processor.h"

#include <utility>
#include <vector>

namespace kyvtest
{

using ParameterSettings = std::vector<std::pair<const char*, float>>;

inline void setPlainValue (kyvsuite::Processor& p, const char* id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline void applySettings (kyvsuite::Processor& p, const ParameterSettings& settings)
{
    for (const auto& [id, value] : settings)
        setPlainValue (p, id, value);
}

// The plain values the editor reads back (what the tree stored, after its own rounding).
inline std::vector<float> rawValues (kyvsuite::Processor& p)
{
    std::vector<float> v (kyvsuite::maxParameters, 0.0f);
    for (int k = 0; k < p.descriptor.count; ++k)
        v[(size_t) k] = p.parameters.getRawParameterValue (p.descriptor.params[k].id)->load();
    return v;
}

// Runs a stereo signal through processBlock in blocks; the output replaces the input.
inline void processStereo (kyvsuite::Processor& p, std::vector<float>& left, std::vector<float>& right, int blockSize = 4096)
{
    juce::MidiBuffer midi;
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, left.size() - start);
        float* channels[] = { left.data() + start, right.data() + start };
        juce::AudioBuffer<float> buffer (channels, 2, n);
        p.processBlock (buffer, midi);
    }
}

} // namespace kyvtest
