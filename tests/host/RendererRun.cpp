/*
 * Passes a buffer through the external renderer: the input goes into a temporary folder as a float
 * WAV, the binary runs on it, and the WAV it leaves is read back. A failed step shows as an empty
 * output buffer, not as an error.
 */
#include "RendererRun.h"

#include "MemberRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kyvtest
{

bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    juce::WavAudioFormat wav;
    // The writer owns the released stream, and its destructor completes the WAV header, so the
    // file is finished only once this function has returned.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), memberRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

RendererRun runRenderer (const juce::AudioBuffer<float>& input, const juce::StringArray& options)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    RendererRun run;
    if (! folder.createDirectory() || ! writeFloatWav (folder.getChildFile ("in.wav"), input))
        return run;
    juce::StringArray args { KYV_RENDER_BINARY };
    args.addArray (options);
    args.add (folder.getChildFile ("in.wav").getFullPathName());
    args.add (folder.getChildFile ("out.wav").getFullPathName());
    juce::ChildProcess render;
    if (render.start (args))
    {
        // Draining the output first keeps the renderer from stalling on a full pipe and puts the
        // exit code check after it has closed its output.
        run.text = render.readAllProcessOutput();
        if (render.getExitCode() == 0)
            run.output = readWav (folder.getChildFile ("out.wav"));
    }
    folder.deleteRecursively();
    return run;
}

} // namespace kyvtest
