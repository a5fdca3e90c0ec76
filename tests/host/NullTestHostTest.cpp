// The null test an engineer runs in a DAW: the built bundle, its parameters moved between blocks
// as a host's automation does and its bypass switched on and off again, against kyv-render
// given the same settings from the start. Once the glides are over the two cancel exactly.
//
// Input: 2 s of the test signal, 2 s of silence (the filter states of the two different
// histories decay to their stored zero), then 0.5 s of signal that is compared bit for bit. The
// last change is at 0.32 s; the slowest glide (toward a target of 0) lands within about 1.3 s.
#include "HostedPlugin.h"
#include "RendererRun.h"
#include "support/TestSignal.h"

#include <gtest/gtest.h>

using namespace kyvtest;

namespace
{
constexpr int blockSize = 512, signalEnd = 96000, silenceEnd = 192000, total = 216000;

juce::AudioBuffer<float> timeline()
{
    juce::AudioBuffer<float> audio (2, total);
    for (int c = 0; c < 2; ++c)
    {
        const auto signal = testSignal (total, c);
        for (int i = 0; i < total; ++i)
            audio.setSample (c, i, i >= signalEnd && i < silenceEnd ? 0.0f : signal[(size_t) i]);
    }
    return audio;
}

int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (a.getSample (channel, i) != b.getSample (channel, i))
            return i;
    return -1;
}
} // namespace

TEST (HostedNull, AutomatedSettingsCancelAgainstTheRendererSettingThemFromTheStart)
{
    const auto input = timeline();
    const auto run = runRenderer (input, { "--model", "14", "--quiet", "--set", "fundamental=40", "--set", "boost=6", "--set", "mix=70" });
    const auto& rendered = run.output;
    ASSERT_EQ (rendered.getNumSamples(), total) << run.text;

    auto plugin = loadBuiltPlugin (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, blockSize);
    auto& params = plugin->getParameters(); // low_cut, fundamental, boost, resonance, output, mix, bypass
    // The host sends normalised values, here the ones the plug-in itself gives for the typed text.
    const struct { int block, index; const char* text; } changes[] = {
        { 10, 1, "40" }, { 10, 2, "-12" }, { 10, 5, "0" }, { 10, 6, "On" },
        { 20, 2, "6" }, { 20, 5, "70" }, { 30, 6, "Off" },
    };
    auto hosted = input;
    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < total; start += blockSize, ++block)
    {
        for (const auto& change : changes)
            if (change.block == block)
                params[change.index]->setValue (params[change.index]->getValueForText (change.text));
        float* ptrs[] = { hosted.getWritePointer (0, start), hosted.getWritePointer (1, start) };
        juce::AudioBuffer<float> buffer (ptrs, 2, std::min (blockSize, total - start));
        plugin->processBlock (buffer, midi);
    }
    plugin->releaseResources();
    EXPECT_EQ (params[6]->getValue(), 0.0f);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_NE (firstDifference (hosted, rendered, c, 0, signalEnd), -1) << "the routes never differed";
        EXPECT_EQ (firstDifference (hosted, rendered, c, silenceEnd, total), -1) << "channel " << c;
    }
}
