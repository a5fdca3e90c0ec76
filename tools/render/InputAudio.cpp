/*
 * Opens an input file and lets it through only after a chain of checks, from its existence to its
 * frame count; the first that fails throws. What passes is handed to the caller, who then owns the
 * reader.
 */
#include "InputAudio.h"

#include "RenderFailure.h"
#include "SampleRates.h"
#include "shell/AudioFileOpening.h"

namespace kyvrender
{

InputAudio openInputAudio (const std::string& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! file.existsAsFile())
        throw processingError ("cannot read '" + path + "': no such file");

    auto opened = kyvsuite::openAudioFile (file);
    const auto& reader = opened.reader;
    // This has to come first, as the later checks look through the pointer.
    if (reader == nullptr)
        throw processingError ("cannot read '" + path + "': not a readable WAV, AIFF or FLAC file");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw processingError ("'" + path + "' has " + std::to_string (reader->numChannels)
                               + " channels; only mono and stereo files can be rendered");
    if (! isSupportedSampleRate (reader->sampleRate))
        throw usageError ("'" + path + "' " + describeSampleRate (reader->sampleRate) + "; " + supportedSampleRatesText);
    if (! opened.readable)
        throw processingError ("'" + path + "' has an unsupported sample size of " + std::to_string (reader->bitsPerSample) + " bits");
    if (opened.realFrames < 1)
        throw processingError ("'" + path + "' holds no audio");

    InputAudio input;
    input.declaredFrames = opened.declaredFrames;
    input.realFrames = opened.realFrames;
    // The move empties opened.reader, and reader above is a reference to it, so neither may be
    // used after this line.
    input.reader = std::move (opened.reader);
    return input;
}

} // namespace kyvrender
