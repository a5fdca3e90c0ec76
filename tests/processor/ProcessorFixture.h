#pragma once

// Drives a Processor the way a host does: prepare, then blocks through processBlock.
#include "shell/Processor.h"
#include "support/TestSignal.h"

#include <cmath>
#include <vector>

namespace kyvtest
{

inline void setParameter (kyvsuite::Processor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// MIDI events at absolute sample positions of a render.
using TimedMidi = std::vector<std::pair<int, juce::MidiMessage>>;

// Runs the whole signal through the processor in blocks of the given sizes (cycled), each block
// with the events that fall inside it.
inline std::vector<std::vector<float>> render (kyvsuite::Processor& p, const std::vector<std::vector<float>>& input,
                                               const std::vector<int>& blockSizes, const TimedMidi& events = {})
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
        for (const auto& [frame, message] : events)
            if (frame >= start && frame < start + n)
                midi.addEvent (message, frame - start);
        p.processBlock (block, midi);
        start += n;
    }
    return out;
}

// How bypass is driven while a signal runs: never, all along, by the parameter every three
// blocks, or by the host's bypassed call every two blocks.
enum class BypassMode { Off, On, Toggling, HostBypass };

// Prepares the processor (bypass already set for On) and runs a signal, the same on both sides,
// through it in 512-sample blocks, switching bypass as the mode says. Returns the left output;
// the right one must be identical.
inline std::vector<float> renderBypassing (kyvsuite::Processor& p, double rate, const std::vector<float>& input, BypassMode mode)
{
    setParameter (p, "bypass", mode == BypassMode::On ? 1.0f : 0.0f);
    p.prepareToPlay (rate, 512);

    std::vector<std::vector<float>> out { input, input };
    juce::MidiBuffer midi;
    const int total = (int) input.size();
    for (int start = 0, block = 0; start < total; start += 512, ++block)
    {
        const int n = std::min (512, total - start);
        if (mode == BypassMode::Toggling)
            setParameter (p, "bypass", (block / 3) % 2 ? 1.0f : 0.0f);
        float* ptrs[] = { out[0].data() + start, out[1].data() + start };
        juce::AudioBuffer<float> buffer (ptrs, 2, n);
        if (mode == BypassMode::HostBypass && (block / 2) % 2)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
    }
    return out[0] == out[1] ? out[0] : std::vector<float> {};
}

inline std::vector<std::vector<float>> stereoSignal (int numSamples)
{
    return { testSignal (numSamples, 0), testSignal (numSamples, 1) };
}

} // namespace kyvtest
