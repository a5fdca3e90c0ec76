#include "AudioFileOpening.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>

namespace kyvsuite
{

namespace
{
    constexpr int inputBufferBytes = 1 << 20;
    constexpr unsigned int maximumChannels = 64; // 256 bytes a frame at most: the readers step through it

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

    struct FlacCount
    {
        int64_t frames = 0;
        int64_t enough = 0;
    };

    FLAC__StreamDecoderWriteStatus countFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* data)
    {
        auto& count = *static_cast<FlacCount*> (data);
        count.frames += frame->header.blocksize;
        return count.frames >= count.enough ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    // Damaged frames are skipped by the decoder, as the framework's reader does.
    void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    // The frames a FLAC stream of this file decodes to, counting until the decoder has no more
    // data or enough have come.
    int64_t countFlacFrames (const juce::File& file, int64_t enough)
    {
        FlacCount count { 0, enough };
        auto* decoder = FLAC__stream_decoder_new();
        if (decoder == nullptr)
            return 0;
        if (FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), countFrame, nullptr, ignoreError, &count)
            == FLAC__STREAM_DECODER_INIT_STATUS_OK)
            FLAC__stream_decoder_process_until_end_of_stream (decoder);
        FLAC__stream_decoder_delete (decoder);
        return count.frames;
    }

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

    // The framework's AIFF reader takes the audio's position from the sound-data chunk and leaves
    // it unset when the file has none (a cut download): it would then read from wherever that
    // uninitialised position points, which differs from run to run and between systems.
    bool aiffHasSoundData (const juce::File& file)
    {
        juce::FileInputStream in (file);
        if (! in.openedOk() || in.readIntBigEndian() != (int) juce::ByteOrder::bigEndianInt ("FORM"))
            return false;
        in.skipNextBytes (8); // the form's size and type
        while (in.getNumBytesRemaining() >= 8)
        {
            const auto type = in.readIntBigEndian();
            const auto size = (juce::int64) (juce::uint32) in.readIntBigEndian();
            if (type == (int) juce::ByteOrder::bigEndianInt ("SSND"))
                return true;
            in.skipNextBytes (size + (size & 1));
        }
        return false;
    }
} // namespace

OpenedAudioFile openAudioFile (const juce::File& file, int64_t framesNeeded)
{
    OpenedAudioFile opened;
    if (! file.existsAsFile())
        return opened;

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);

    // The formats that claim the file's extension, as the framework's own file lookup does,
    // each on a buffered stream: the readers ask for a few kilobytes at a time, which would
    // otherwise be one system call each.
    PositionWatchingStream* watched = nullptr;
    bool isAiff = false;
    for (int k = 0; k < formats.getNumKnownFormats() && opened.reader == nullptr; ++k)
        if (auto* format = formats.getKnownFormat (k); format->canHandleFile (file))
            if (auto stream = file.createInputStream())
            {
                auto* watching = new PositionWatchingStream (new juce::BufferedInputStream (stream.release(), inputBufferBytes, true));
                opened.reader.reset (format->createReaderFor (watching, true));
                watched = watching;
                opened.isFlac = dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr;
                isAiff = dynamic_cast<juce::AiffAudioFormat*> (format) != nullptr;
            }
    auto& reader = opened.reader;
    if (reader == nullptr)
        return opened;

    // The PCM readers convert only these sizes: for any other they leave the destination as it
    // was (uninitialised memory, in a fresh buffer), and a damaged header with a huge one would
    // make them step through the file by no frames at all, for ever. They also stop advancing
    // when one frame is larger than their few kilobytes of buffer: a damaged channel count.
    const auto bits = reader->bitsPerSample;
    const bool sizeConverts = opened.isFlac ? (bits >= 4 && bits <= 32) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    opened.readable = sizeConverts && reader->numChannels <= maximumChannels;
    opened.declaredFrames = reader->lengthInSamples;
    if (! opened.readable)
        return opened;
    if (isAiff && ! aiffHasSoundData (file))
    {
        reader->lengthInSamples = 0; // no audio, and nothing to read from an unset position
        return opened;
    }

    const auto enough = opened.declaredFrames < 0 ? framesNeeded : std::min (opened.declaredFrames, framesNeeded);
    const auto available = opened.isFlac ? countFlacFrames (file, std::max<int64_t> (1, enough)) : framesTheBytesCanHold (*reader, *watched);
    opened.realFrames = opened.declaredFrames < 0 ? available : std::min (opened.declaredFrames, available);
    // The reader itself stops there too: nothing past the real end is padded with silence.
    reader->lengthInSamples = opened.realFrames;
    return opened;
}

} // namespace kyvsuite
