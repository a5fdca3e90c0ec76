#include "InputAudio.h"

#include "RenderFailure.h"
#include "shell/AiffSoundData.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>

namespace kyvrender
{

namespace
{
    constexpr int inputBufferBytes = 1 << 20;

    // Passes everything through and remembers where the reader last positioned it: the PCM
    // readers seek to the start of the audio data plus the frame's offset before each read.
    class PositionWatchingStream final : public juce::InputStream
    {
    public:
        explicit PositionWatchingStream (juce::InputStream* source) : inner (source) {}

        juce::int64 getTotalLength() override { return inner->getTotalLength(); }
        bool isExhausted() override { return inner->isExhausted(); }
        int read (void* destination, int numBytes) override { return inner->read (destination, numBytes); }
        juce::int64 getPosition() override { return inner->getPosition(); }
        bool setPosition (juce::int64 position) override
        {
            lastPositionSet = position;
            return inner->setPosition (position);
        }

        juce::int64 lastPositionSet = 0;

    private:
        std::unique_ptr<juce::InputStream> inner;
    };

    FLAC__StreamDecoderWriteStatus countFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* count)
    {
        *static_cast<int64_t*> (count) += frame->header.blocksize;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    // Damaged frames are skipped by the decoder, as the framework's reader does.
    void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    // For the PCM readers: the frames between the start of the audio data and the end of the file.
    // A negative length (an AIFF frame count of 0xFFFFFFFF read as signed) is taken as unknown.
    int64_t framesTheBytesCanHold (juce::AudioFormatReader& reader, PositionWatchingStream& stream)
    {
        const auto declared = reader.lengthInSamples;
        const auto bytesPerFrame = ((int64_t) reader.numChannels * (int64_t) reader.bitsPerSample) / 8; // as the readers step
        if (declared == 0 || bytesPerFrame < 1)
            return std::max<int64_t> (0, declared);
        int sample = 0;
        int* destination[2] = { &sample, nullptr };
        stream.lastPositionSet = 0;
        reader.lengthInSamples = 1;
        reader.readSamples (destination, 1, 0, 0, 1);
        reader.lengthInSamples = declared;
        // A reader that did not seek (or sought before the file's start) reads from wherever it
        // is: at most the whole file.
        const auto dataStart = std::max<juce::int64> (0, stream.lastPositionSet);
        return std::max<int64_t> (0, (stream.getTotalLength() - dataStart) / bytesPerFrame);
    }
} // namespace

int64_t countFlacFrames (const juce::File& file)
{
    int64_t count = 0;
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return 0;
    if (FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), countFrame, nullptr, ignoreError, &count)
        == FLAC__STREAM_DECODER_INIT_STATUS_OK)
        FLAC__stream_decoder_process_until_end_of_stream (decoder);
    FLAC__stream_decoder_delete (decoder);
    return count;
}

InputAudio openInputAudio (const std::string& path)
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
    InputAudio input;
    PositionWatchingStream* watched = nullptr;
    bool isFlac = false, isAiff = false;
    for (int k = 0; k < formats.getNumKnownFormats() && input.reader == nullptr; ++k)
        if (auto* format = formats.getKnownFormat (k); format->canHandleFile (file))
            if (auto stream = file.createInputStream())
            {
                auto* watching = new PositionWatchingStream (new juce::BufferedInputStream (stream.release(), inputBufferBytes, true));
                input.reader.reset (format->createReaderFor (watching, true));
                watched = watching;
                isFlac = dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr;
                isAiff = dynamic_cast<juce::AiffAudioFormat*> (format) != nullptr;
            }
    const auto& reader = input.reader;
    if (reader == nullptr)
        throw processingError ("cannot read '" + path + "': not a readable WAV, AIFF or FLAC file");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw processingError ("'" + path + "' has " + std::to_string (reader->numChannels)
                               + " channels; only mono and stereo files can be rendered");
    if (! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0))
        throw processingError ("'" + path + "' has an unsupported sample rate");
    if (isAiff && ! kyvsuite::aiffHasSoundData (file))
        throw processingError ("'" + path + "' holds no audio");
    // The PCM readers convert only these sizes; a damaged header with a huge one would make them
    // step through the file by no frames at all, for ever.
    const auto bits = reader->bitsPerSample;
    if (! isFlac && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw processingError ("'" + path + "' has an unsupported sample size of " + std::to_string (bits) + " bits");

    input.declaredFrames = reader->lengthInSamples;
    const auto available = isFlac ? countFlacFrames (file) : framesTheBytesCanHold (*reader, *watched);
    input.realFrames = input.declaredFrames < 0 ? available : std::min (input.declaredFrames, available);
    if (input.realFrames < 1)
        throw processingError ("'" + path + "' holds no audio");
    // The reader itself stops there too: nothing past the real end is padded with silence.
    reader->lengthInSamples = input.realFrames;
    return input;
}

} // namespace kyvrender
