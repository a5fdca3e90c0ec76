#pragma once

// Shared by the kyv-render tests: a scratch folder per test, small generated input files, running
// the built tool, and the reference render that drives the Processor directly, as a host would.
#include "processor/ProcessorFixture.h"
#include "shell/Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rendertest
{

constexpr double testRate = 48000.0;

struct ToolResult
{
    int exitCode = -1;
    juce::String output; // standard output and error together
};

// Runs kyv-render with the arguments; the working folder is the scratch folder.
ToolResult runRender (const juce::StringArray& arguments);
// Runs kyv-render through /bin/sh with a limit on the size of the files it may write.
ToolResult runRenderWithFileSizeLimit (const juce::StringArray& arguments, int limitIn512ByteBlocks);

// The project's deterministic test signal (low tones, a mid tone, a little noise), per channel.
juce::AudioBuffer<float> testSignal (int numChannels, int numFrames);

void writeAudioFile (const juce::File&, const juce::AudioBuffer<float>&, juce::AudioFormat& format, int bitsPerSample);
void writeWav (const juce::File&, const juce::AudioBuffer<float>&); // 32-bit float
juce::AudioBuffer<float> readAudioFile (const juce::File&, double* sampleRate = nullptr);

// A change the host makes before the block that starts at blockStart.
struct HostAutomation
{
    int64_t blockStart;
    const char* id;
    float value;
};

using kyvtest::setParameter;

// The reference: the processor for the model, configured by the callback before prepare, fed
// the input followed by silence for its latency and tail in blocks of blockSize, with the first
// latency frames dropped and the tail ended half a second after its last sample at or above
// -120 dBFS.
juce::AudioBuffer<float> renderDirectly (int modelId, const juce::AudioBuffer<float>& input, int blockSize,
                                         const std::function<void (kyvsuite::Processor&)>& configure = {},
                                         const std::vector<HostAutomation>& automation = {});

void expectIdentical (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual);

// Every test gets an empty folder (removed afterwards) and runs the tool inside it.
class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    // Writes the input as in.wav, renders it to out.wav with the arguments (and --quiet), expects
    // success and returns the output's audio.
    juce::AudioBuffer<float> renderWithTool (const juce::AudioBuffer<float>& input, juce::StringArray arguments);
    // Names of everything in the folder, so a test can show that a failure left nothing behind.
    juce::StringArray folderContents() const;

    juce::File folder;
    juce::File previousWorkingDirectory;
};

} // namespace rendertest
