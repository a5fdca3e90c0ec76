/*
 * Turns an impulse response file into the processor's cabinet: it decodes a bounded stretch, folds
 * that to mono at the current rate, checks the level and installs the result. Each check returns
 * before installCabinet is called, so a refused file leaves the previous cabinet in place.
 */
#include "CabinetLoader.h"

#include "CabinetInstall.h"
#include "CabinetResampler.h"
#include "Processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace kyvsuite
{

namespace
{
    constexpr juce::int64 maximumFramesRead = 65536;
    constexpr float largestStorableSample = 4.0f; // the restore refuses anything louder
}

bool loadCabinetFile (Processor& processor, const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return false;

    // A damaged header's huge sample size would make the PCM readers step by no frames, for ever.
    if (reader->bitsPerSample < 1 || reader->bitsPerSample > 32)
        return false;

    // The limit is applied in 64 bits before narrowing to int, so a very long file cannot overflow
    // the frame count.
    const auto frames = (int) juce::jmin (reader->lengthInSamples, maximumFramesRead);
    const int channels = (int) juce::jmin (reader->numChannels, (unsigned int) 2);
    if (frames < 1 || channels < 1)
        return false;

    juce::AudioBuffer<float> buffer (channels, frames);
    if (! reader->read (&buffer, 0, frames, 0, true, channels > 1))
        return false;

    auto samples = foldImpulseResponse (buffer.getArrayOfReadPointers(), channels, frames,
                                        reader->sampleRate, processor.currentSampleRate);
    if (samples.empty())
        return false;
    for (const float s : samples)
        if (std::abs (s) > largestStorableSample)
            return false;

    // The folded samples are already at the processor's rate, so that rate is stored with them
    // rather than the file's.
    installCabinet (processor, std::move (samples), processor.currentSampleRate, file.getFileName());
    return true;
}

} // namespace kyvsuite
