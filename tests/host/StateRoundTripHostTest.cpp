// Host state across the VST3 boundary: parameters set on one hosted instance of the built bundle,
// its state handed to a second instance, and both compared by their parameters and their sound.
#include "HostedPlugin.h"
#include "support/TestSignal.h"

#include <gtest/gtest.h>

using namespace kyvtest;

namespace
{

std::vector<float> renderBlocks (juce::AudioPluginInstance& plugin, int blocks, int blockSize)
{
    const int total = blocks * blockSize;
    const auto left = testSignal (total, 0), right = testSignal (total, 1);
    std::vector<float> output;
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.copyFrom (0, 0, left.data() + b * blockSize, blockSize);
        buffer.copyFrom (1, 0, right.data() + b * blockSize, blockSize);
        plugin.processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        output.insert (output.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    }
    return output;
}

} // namespace

TEST (HostedState, SecondInstanceRestoredFromTheFirstHasItsParametersAndItsSound)
{
    const int blockSize = 512;
    auto first = loadBuiltPlugin (48000.0, blockSize);
    auto second = loadBuiltPlugin (48000.0, blockSize);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto& params = first->getParameters();
    ASSERT_EQ (params.size(), 7);
    const auto state = stateWithTestSettings (*first);
    ASSERT_GT (state.getSize(), 8u);
    second->setStateInformation (state.getData(), (int) state.getSize());

    const auto& restored = second->getParameters();
    ASSERT_EQ (restored.size(), params.size());
    // The host side of the first instance still shows the value it sent; the plug-in snapped it
    // to the parameter's 0.001 step, and that snapped value is what the state carries.
    for (int i = 0; i < params.size(); ++i)
        EXPECT_NEAR (restored[i]->getValue(), params[i]->getValue(), 1.0e-5f) << params[i]->getName (64);

    first->prepareToPlay (48000.0, blockSize);
    second->prepareToPlay (48000.0, blockSize);
    const auto expected = renderBlocks (*first, 8, blockSize);
    const auto actual = renderBlocks (*second, 8, blockSize);
    first->releaseResources();
    second->releaseResources();
    EXPECT_EQ (actual, expected);

    // The restored instance writes the state it was given.
    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (again, state);
}
