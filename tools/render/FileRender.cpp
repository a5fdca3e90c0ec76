#include "FileRender.h"

#include "AutomationSchedule.h"
#include "InputAudio.h"
#include "ProcessorSetup.h"
#include "ProgressBar.h"
#include "RenderFailure.h"
#include "SafeWavOutput.h"
#include "SamePath.h"
#include "TailTrim.h"

#include <algorithm>
#include <iostream>

namespace kyvrender
{

namespace
{
    // Shorter inputs finish before a bar would be worth reading.
    constexpr double progressFromSeconds = 5.0;

    constexpr int chunkFrames = 16384;
} // namespace

void renderFile (const RenderOptions& options)
{
    if (namesSameFile (options.inputPath, options.outputPath))
        throw usageError ("the output '" + options.outputPath + "' is the input file; choose another output path");

    const auto input = openInputAudio (options.inputPath);
    const auto& reader = input.reader;
    if (input.realFrames != input.declaredFrames)
        std::cerr << "kyv-render: warning: '" << options.inputPath << "' ends early: its header declares "
                  << (input.declaredFrames < 0 ? std::string ("an invalid number of") : std::to_string (input.declaredFrames))
                  << " frames but the file holds " << input.realFrames << "; rendering the " << input.realFrames
                  << " frames present\n";
    const double rate = reader->sampleRate;
    const int channels = (int) reader->numChannels;

    const auto processor = createPreparedProcessor (options, rate, channels);
    const int latency = std::max (0, processor->getLatencySamples());
    const int64_t inputFrames = input.realFrames;
    const int64_t outputFrames = inputFrames + cappedTailFrames (*processor, rate); // at most: the tail is trimmed
    const int64_t processedFrames = outputFrames + latency;

    SafeWavOutput output (juce::File::getCurrentWorkingDirectory().getChildFile (options.outputPath), rate, channels);
    TailTrim tail (output, channels, rate);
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

        // The first latency frames are the processor's delay, not the input's start. Then the
        // input's own length goes out as it is, and the tail through its trim.
        const int skip = (int) std::clamp<int64_t> (latency - chunkStart, 0, length);
        const int64_t firstOutputFrame = chunkStart + skip - latency;
        const int ofInput = (int) std::clamp<int64_t> (inputFrames - firstOutputFrame, 0, length - skip);
        output.write (chunk, skip, ofInput);
        tail.write (chunk, skip + ofInput, length - skip - ofInput);
        progress.update (chunkStart + length);
    }

    tail.finish();
    output.commit();
    progress.finish();
}

} // namespace kyvrender
