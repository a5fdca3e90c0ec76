// The cabinet member as a host plays it. A host cannot press LOAD IR: the response reaches it in
// the state the plug-in saved after loading a file. The bundle given that state plays the
// response, a second instance given the first one's state plays the same samples, and kyv-render
// --ir with the same file renders the same sound.
#include "HostedPlugin.h"
#include "RendererRun.h"
#include "MemberRender.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kyvtest;

namespace
{

constexpr int cabinetId = 53;

// A ringing, decaying response, different in each channel (the loader folds it to mono).
juce::AudioBuffer<float> generatedResponse()
{
    juce::AudioBuffer<float> response (2, 900);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < response.getNumSamples(); ++i)
            response.setSample (c, i, (c == 0 ? 0.5f : 0.3f) * std::exp (-0.006f * (float) i) * std::cos ((0.21f + 0.05f * (float) c) * (float) i));
    return response;
}

// The state the in-process processor writes at the member render's settings, after loading
// `response` with the editor's loader when one is given.
juce::MemoryBlock savedState (const juce::File& stateFile, const juce::File& response = {})
{
    juce::StringArray options { "--state=" + stateFile.getFullPathName() };
    if (response != juce::File())
        options.add ("--cabinet=" + response.getFullPathName());
    referenceRender (cabinetId, options);
    juce::MemoryBlock state;
    stateFile.loadFileAsData (state);
    return state;
}

std::vector<float> channelOf (const juce::AudioBuffer<float>& audio, int channel)
{
    if (audio.getNumChannels() <= channel || audio.getNumSamples() < memberRenderLength)
        return {};
    return { audio.getReadPointer (channel), audio.getReadPointer (channel) + memberRenderLength };
}

} // namespace

TEST (HostedCabinet, ResponseInTheSavedStateIsPlayedSurvivesIntoASecondInstanceAndMatchesTheRenderer)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto responseFile = folder.getChildFile ("Generated Box.wav");
    ASSERT_TRUE (writeFloatWav (responseFile, generatedResponse()));
    const auto withResponse = savedState (folder.getChildFile ("loaded.state"), responseFile);
    const auto procedural = savedState (folder.getChildFile ("procedural.state"));
    const auto tree = juce::AudioProcessor::getXmlFromBinary (withResponse.getData(), (int) withResponse.getSize());
    ASSERT_NE (tree, nullptr);
    ASSERT_EQ (tree->getStringAttribute ("cabinetName"), "Generated Box.wav");

    const auto bundle = juce::File (builtMember (cabinetId).vst3Bundle);
    auto first = loadPlugin (bundle);
    ASSERT_NE (first, nullptr);
    restoreComponentState (*first, procedural);
    const auto proceduralSound = hostedRender (*first, cabinetId);
    restoreComponentState (*first, withResponse);
    const auto loaded = hostedRender (*first, cabinetId);
    EXPECT_NE (loaded.left, proceduralSound.left) << "the response in the state did not reach the engine";
    EXPECT_NE (loaded.right, proceduralSound.right);

    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    auto second = loadPlugin (bundle);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());
    const auto restored = hostedRender (*second, cabinetId);
    EXPECT_EQ (restored.left, loaded.left);
    EXPECT_EQ (restored.right, loaded.right);

    // The renderer with the same file and the member render's settings, which the restored state
    // set before the first block as the renderer sets them.
    juce::AudioBuffer<float> input (2, memberRenderLength);
    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, 0, memberInput (cabinetId, c).data(), memberRenderLength);
    juce::StringArray options { "--model", juce::String (cabinetId), "--quiet", "--ir", responseFile.getFullPathName() };
    const auto descriptor = kyvsuite::describeModel (cabinetId);
    for (const auto& s : memberSettings (cabinetId))
        options.addArray ({ "--set", juce::String (descriptor.params[s.index].id) + "=" + juce::String (s.plainValue) });
    const auto run = runRenderer (input, options);
    folder.deleteRecursively();
    EXPECT_EQ (channelOf (run.output, 0), loaded.left) << run.text;
    EXPECT_EQ (channelOf (run.output, 1), loaded.right);
}
