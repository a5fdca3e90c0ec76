#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kyvrender
{

// A 32-bit float WAV that appears at its target path complete or not at all. The samples go to an
// unnamed file in the target's folder (Linux O_TMPFILE: nothing to clean up, whatever ends the
// process); commit() checks what was written, gives it a hidden name and renames that over the
// target. Where the folder's file system cannot hold an unnamed file, a hidden named file takes
// its place: it is removed when the render fails, and on SIGINT, SIGTERM or SIGHUP before the process
// ends with the signal; a SIGKILL leaves that one hidden file behind.
class SafeWavOutput
{
public:
    // Throws a processing error when the temporary file cannot be created.
    SafeWavOutput (const juce::File& target, double sampleRate, int numChannels);
    ~SafeWavOutput();

    // Throws a processing error when the write fails.
    void write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // Throws a processing error when the file is incomplete or cannot be renamed into place.
    void commit();

private:
    class DescriptorStream;

    juce::File target;
    int descriptor = -1;
    juce::File namedTemporary; // only where the folder cannot hold an unnamed file
    juce::String writeError; // set by the writer's stream on the first failed write
    std::unique_ptr<juce::AudioFormatWriter> writer;
    int numChannels = 0;
    juce::int64 framesWritten = 0;
};

} // namespace kyvrender
