#pragma once

// Drives a latent processor's bypass while a signal runs, the ways a host does: off, on, toggled
// by the parameter every three blocks, or by the host's own bypass call every two blocks.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kyvtest
{

enum class Bypass { Off, On, Toggling, HostBypass };

// The signal (the same on both sides) through a prepared processor in 512-sample blocks; returns
// the left output after checking that both sides agree.
inline std::vector<float> runWithBypass (kyvsuite::Processor& p, const std::vector<float>& input, Bypass bypass)
{
    setParameter (p, "bypass", bypass == Bypass::On ? 1.0f : 0.0f);
    std::vector<std::vector<float>> out { input, input };
    juce::MidiBuffer midi;
    const int total = (int) input.size();
    for (int start = 0, block = 0; start < total; start += 512, ++block)
    {
        if (bypass == Bypass::Toggling)
            setParameter (p, "bypass", (block / 3) % 2 ? 1.0f : 0.0f);
        float* channels[] = { out[0].data() + start, out[1].data() + start };
        juce::AudioBuffer<float> buffer (channels, 2, std::min (512, total - start));
        if (bypass == Bypass::HostBypass && (block / 2) % 2)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
    }
    EXPECT_EQ (out[0], out[1]);
    return out[0];
}

} // namespace kyvtest
