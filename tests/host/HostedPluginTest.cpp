// The built VST3 bundle as a host sees it: identity, parameters, layouts, latency, tail, and
// sound identical to the processor run in-process.
#include "HostedPlugin.h"
#include "MemberRender.h"
#include "support/TestSignal.h"

#include <gtest/gtest.h>

using namespace kyvtest;

// Every expected value is a literal, so a change of the product's name, maker, version or category
// has to be made here as well.
TEST (HostedPlugin, ScanShowsTheProductIdentity)
{
    const auto d = describeBuiltPlugin();
    ASSERT_NE (d, nullptr) << builtBundle().getFullPathName();
    EXPECT_EQ (d->name, "Kyv Keelstone");
    EXPECT_EQ (d->manufacturerName, "Kyv Audio");
    EXPECT_EQ (d->version, "0.4.0");
    EXPECT_EQ (d->pluginFormatName, "VST3");
    EXPECT_EQ (d->category, "Fx");
    EXPECT_FALSE (d->isInstrument);
    EXPECT_EQ (d->numInputChannels, 2);
    EXPECT_EQ (d->numOutputChannels, 2);
}

// The order is a contract. RendersExactlyWhatTheInProcessProcessorRenders below and the null test
// address parameters by index, so a reordering would move the wrong control there.
TEST (HostedPlugin, ExposesSevenParametersInOrderWithBypassLast)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    const char* names[] = { "Low Cut", "Fundamental", "Boost", "Resonance", "Output", "Mix", "Bypass" };
    ASSERT_EQ (params.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (params[i]->getName (64), names[i]);
    // Compares pointers: the parameter the host offers as its bypass switch has to be the very
    // object at the end of the list.
    EXPECT_EQ (plugin->getBypassParameter(), params[6]);
    EXPECT_EQ (plugin->getName(), "Kyv Keelstone");
}

TEST (HostedPlugin, AcceptsEqualMonoOrStereoLayoutsOnly)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    const std::tuple<Set, Set, bool> cases[] = { { Set::stereo(), Set::stereo(), true }, { Set::mono(), Set::mono(), true },
                                                 { Set::mono(), Set::stereo(), false }, { Set::stereo(), Set::mono(), false } };
    for (const auto& [in, out, accepted] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        // The layout is only asked about, not applied, so one instance can serve all the cases.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), accepted) << in.getDescription() << " -> " << out.getDescription();
    }
}

TEST (HostedPlugin, ReportsNoLatencyAndNoTail)
{
    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    plugin->releaseResources();
}

TEST (HostedPlugin, RendersExactlyWhatTheInProcessProcessorRenders)
{
    const int total = memberRenderLength, blockSize = memberBlockSize;
    // Index and normalised value. The index picks both the id in ids below and the hosted
    // parameter, so the two lists must stay in the same order.
    const std::pair<int, float> changes[] = { { 2, 0.75f }, { 3, 0.6f }, { 0, 0.3f } }; // boost, resonance, low cut

    juce::StringArray settings;
    const char* ids[] = { "low_cut", "fundamental", "boost", "resonance", "output", "mix" };
    // Nine decimals bring these floats back unchanged from text: 0.6f is written as 0.600000024
    // and parses to the same float. A shorter text could set a slightly different value and break
    // the exact comparison.
    for (const auto& [index, value] : changes)
        settings.add (juce::String (ids[index]) + "=" + juce::String (value, 9));
    const auto expected = referenceRender (14, settings);
    ASSERT_EQ (expected.left.size(), (size_t) total);

    auto plugin = loadBuiltPlugin (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, blockSize);
    // Set after prepareToPlay and before the first block, the order the reference program uses, so
    // that both start from the same state.
    for (const auto& [index, value] : changes)
        plugin->getParameters()[index]->setValue (value);
    auto left = testSignal (total, 0), right = testSignal (total, 1);
    juce::MidiBuffer midi;
    // 48000 samples make 93 blocks of 512 and a last one of 384, so a short final block is
    // rendered too.
    for (int start = 0; start < total; start += blockSize)
    {
        float* ptrs[] = { left.data() + start, right.data() + start };
        juce::AudioBuffer<float> block (ptrs, 2, std::min (blockSize, total - start));
        plugin->processBlock (block, midi);
    }
    plugin->releaseResources();

    // Compared without a tolerance, so block size, settings and their timing must match the
    // reference run exactly.
    EXPECT_EQ (expected.left, left);
    EXPECT_EQ (expected.right, right);
    EXPECT_NE (left, testSignal (total, 0)); // the plug-in did change the sound
}
