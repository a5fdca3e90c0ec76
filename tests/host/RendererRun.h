#pragma once
// Runs the command-line renderer from the host tests, to compare a hosted bundle with it. Linux
// only: the Windows host program has no renderer to run.
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace kyvtest
{

// 32-bit float WAV files at 48 kHz, as the renderer reads and writes them.
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio);
juce::AudioBuffer<float> readWav (const juce::File& file);

// kyv-render run on `input` (handed to it as a WAV) with `options` before the file names. The
// output is empty when the run failed; `text` is what the renderer printed.
struct RendererRun
{
    juce::AudioBuffer<float> output;
    juce::String text;
};
RendererRun runRenderer (const juce::AudioBuffer<float>& input, const juce::StringArray& options);

} // namespace kyvtest
