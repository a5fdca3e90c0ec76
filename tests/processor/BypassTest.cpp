// Bypass crossfades against the latency-aligned dry signal; the host's own bypass call and the
// parameter behave alike.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace kyvsuite;
using namespace kyvtest;

TEST (Bypass, GlidesToTheDrySignalWithThe15msConstant)
{
    Processor p (14);
    setParameter (p, "boost", 12.0f);
    p.prepareToPlay (48000.0, 512);
    render (p, stereoSignal (4800), { 512 });
    ASSERT_EQ (p.wetAmount, 1.0f);

    setParameter (p, "bypass", 1.0f);
    render (p, stereoSignal (720), { 720 });
    EXPECT_NEAR (p.wetAmount, std::exp (-1.0), 0.002);

    // Long after the switch the output is the input itself, bit for bit.
    render (p, stereoSignal (96000), { 4096 });
    const auto input = stereoSignal (1024);
    EXPECT_EQ (render (p, input, { 1024 }), input);

    // The engine kept running on the input all along: once the fade back has landed, the output
    // is bit for bit that of a twin never bypassed. A filter state left stale for two seconds
    // would still differ in its last bits long after this.
    Processor twin (14);
    setParameter (twin, "boost", 12.0f);
    twin.prepareToPlay (48000.0, 512);
    for (int n : { 4800, 720, 96000, 1024 })
        render (twin, stereoSignal (n), { 512 });
    setParameter (p, "bypass", 0.0f);
    render (p, stereoSignal (9600), { 512 });
    render (twin, stereoSignal (9600), { 512 });
    ASSERT_EQ (p.wetAmount, 1.0f);
    EXPECT_EQ (render (p, stereoSignal (4800), { 512 }), render (twin, stereoSignal (4800), { 512 }));
}

TEST (Bypass, HostBypassCallActsLikeTheParameter)
{
    const auto input = stereoSignal (9600);
    Processor byParameter (14), byHost (14);
    setParameter (byParameter, "boost", 12.0f);
    setParameter (byHost, "boost", 12.0f);
    byParameter.prepareToPlay (48000.0, 512);
    byHost.prepareToPlay (48000.0, 512);
    render (byParameter, input, { 512 });
    render (byHost, input, { 512 });

    setParameter (byParameter, "bypass", 1.0f);
    const auto expected = render (byParameter, input, { 512 });

    auto out = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < 9600; start += 512)
    {
        const int n = std::min (512, 9600 - start);
        float* ptrs[] = { out[0].data() + start, out[1].data() + start };
        juce::AudioBuffer<float> block (ptrs, 2, n);
        byHost.processBlockBypassed (block, midi);
    }
    EXPECT_EQ (out, expected);
    EXPECT_EQ (byHost.parameters.getRawParameterValue ("bypass")->load(), 0.0f);
}

TEST (Bypass, PrepareWhileBypassedStartsFullyDry)
{
    Processor p (14);
    setParameter (p, "bypass", 1.0f);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.wetAmount, 0.0f);
    const auto input = stereoSignal (512);
    EXPECT_EQ (render (p, input, { 512 }), input);
}

TEST (Bypass, SwitchingIsClickFree)
{
    // A sine through a flat setting: toggling bypass every few blocks must not step the output.
    Processor p (14);
    setParameter (p, "boost", 0.0f);
    setParameter (p, "low_cut", 15.0f);
    p.prepareToPlay (48000.0, 256);
    std::vector<std::vector<float>> in (2, std::vector<float> (48000));
    for (size_t i = 0; i < in[0].size(); ++i)
        in[0][i] = in[1][i] = (float) (0.5 * std::sin (2.0 * M_PI * 440.0 * (double) i / 48000.0));
    auto out = in;
    juce::MidiBuffer midi;
    for (int start = 0, blockIndex = 0; start < 48000; start += 256, ++blockIndex)
    {
        if (blockIndex % 20 == 0)
            setParameter (p, "bypass", (blockIndex / 20) % 2 ? 1.0f : 0.0f);
        const int n = std::min (256, 48000 - start);
        float* ptrs[] = { out[0].data() + start, out[1].data() + start };
        juce::AudioBuffer<float> block (ptrs, 2, n);
        p.processBlock (block, midi);
    }
    const float maxStep = (float) (0.5 * 2.0 * M_PI * 440.0 / 48000.0) * 1.05f;
    for (size_t i = 4800; i < out[0].size(); ++i)
        ASSERT_LE (std::abs (out[0][i] - out[0][i - 1]), maxStep) << i;
}
