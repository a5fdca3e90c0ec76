#include "FileRender.h"

#include "AutomationSchedule.h"
#include "ProcessorSetup.h"
#include "ProgressBar.h"
#include "RenderFailure.h"
#include "SafeWavOutput.h"
#include "SamePath.h"

#include <algorithm>

namespace kyvrender
{

namespace
{
    // Shorter inputs finish before a bar would be worth reading.
    constexpr double progressFromSeconds = 5.0;

    constexpr int chunkFrames = 16384;
    constexpr int inputBufferBytes = 1 << 20;

    std::unique_ptr<juce::AudioFormatReader> openInput (const std::string& path)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        if (! file.existsAsFile())
            throw processingError ("cannot read '" + path + "': no such file");

        juce::AudioFormatManager formats;
        formats.registerFormat (new juce::WavAudioFormat(), true);
        formats.registerFormat (new juce::AiffAudioFormat(), false);
        formats.registerFormat (new juce::FlacAudioFormat(), false);

        // The formats that claim the file's extension, as the framework's own file lookup does,
        // each on a buffered stream: the readers ask for a few kilobytes at a time, which would
        // otherwise be one system call each.
        std::unique_ptr<juce::AudioFormatReader> reader;
        for (int k = 0; k < formats.getNumKnownFormats() && reader == nullptr; ++k)
            if (auto* format = formats.getKnownFormat (k); format->canHandleFile (file))
                if (auto stream = file.createInputStream())
                    reader.reset (format->createReaderFor (new juce::BufferedInputStream (stream.release(), inputBufferBytes, true), true));
        if (reader == nullptr)
            throw processingError ("cannot read '" + path + "': not a readable WAV, AIFF or FLAC file");
        if (reader->numChannels < 1 || reader->numChannels > 2)
            throw processingError ("'" + path + "' has " + std::to_string (reader->numChannels)
                                   + " channels; only mono and stereo files can be rendered");
        if (! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0))
            throw processingError ("'" + path + "' has an unsupported sample rate");
        if (reader->lengthInSamples < 0)
            throw processingError ("cannot read '" + path + "': its length is unknown");
        return reader;
    }
} // namespace

void renderFile (const RenderOptions& options)
{
    if (namesSameFile (options.inputPath, options.outputPath))
        throw usageError ("the output '" + options.outputPath + "' is the input file; choose another output path");

    const auto reader = openInput (options.inputPath);
    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;

    const auto processor = createPreparedProcessor (options, rate, channels);
    const int latency = std::max (0, processor->getLatencySamples());
    const int64_t inputFrames = reader->lengthInSamples;
    const int64_t outputFrames = inputFrames + cappedTailFrames (*processor, rate);
    const int64_t processedFrames = outputFrames + latency;

    SafeWavOutput output (juce::File::getCurrentWorkingDirectory().getChildFile (options.outputPath), rate, channels);
    AutomationSchedule automation (options.automation, rate);
    ProgressBar progress (processedFrames, ! options.quiet && (double) inputFrames > progressFromSeconds * rate);

    // The file is read and written a chunk of whole blocks at a time (a few hundred kilobytes):
    // far fewer system calls than one per block, and the processor still sees the same blocks,
    // aligned to the start of the input.
    const int blockSize = options.blockSize;
    const int blocksPerChunk = std::max (1, chunkFrames / blockSize);
    const int chunkLength = blocksPerChunk * blockSize;
    juce::AudioBuffer<float> chunk (channels, chunkLength);
    juce::MidiBuffer noMidi;

    for (int64_t chunkStart = 0; chunkStart < processedFrames; chunkStart += chunkLength)
    {
        const int length = (int) std::min<int64_t> (chunkLength, processedFrames - chunkStart);
        const int fromFile = (int) std::clamp<int64_t> (inputFrames - chunkStart, 0, length);

        if (fromFile > 0 && ! reader->read (&chunk, 0, fromFile, chunkStart, true, true))
            throw processingError ("reading '" + options.inputPath + "' failed");
        chunk.clear (fromFile, chunkLength - fromFile);

        for (int offset = 0; offset < length; offset += blockSize)
        {
            const int blockLength = std::min (blockSize, length - offset);
            automation.applyBefore (*processor, chunkStart + offset, blockLength);
            float* channelPointers[2] {};
            for (int c = 0; c < channels; ++c)
                channelPointers[c] = chunk.getWritePointer (c, offset);
            juce::AudioBuffer<float> block (channelPointers, channels, blockLength);
            processor->processBlock (block, noMidi);
        }

        // The first latency frames are the processor's delay, not the input's start.
        const int skip = (int) std::clamp<int64_t> (latency - chunkStart, 0, length);
        output.write (chunk, skip, length - skip);
        progress.update (chunkStart + length);
    }

    output.commit();
    progress.finish();
}

} // namespace kyvrender
