#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kyvrender
{

// A 32-bit float WAV that appears at its target path complete or not at all. The samples go to a
// hidden temporary file in the target's folder (so the final rename stays on one file system);
// commit() checks what was written and renames it over the target. Without a successful commit
// the temporary file is deleted and the target is untouched.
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
    juce::File target;
    juce::TemporaryFile temporary;
    juce::FileOutputStream* stream = nullptr; // owned by writer
    std::unique_ptr<juce::AudioFormatWriter> writer;
    int numChannels = 0;
    juce::int64 framesWritten = 0;
};

} // namespace kyvrender
