#include "SafeWavOutput.h"

#include "RenderFailure.h"

namespace kyvrender
{

static juce::String describe (const juce::File& file) { return "'" + file.getFullPathName() + "'"; }

static RenderFailure failure (const juce::String& message) { return processingError (message.toStdString()); }

SafeWavOutput::SafeWavOutput (const juce::File& targetFile, double sampleRate, int channels)
    : target (targetFile), temporary (targetFile, juce::TemporaryFile::useHiddenFile), numChannels (channels)
{
    if (target.isDirectory())
        throw failure ("cannot write " + describe (target) + ": it is a folder");
    if (! target.getParentDirectory().isDirectory())
        throw failure ("cannot write " + describe (target) + ": its folder does not exist");

    auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (! fileStream->openedOk())
        throw failure ("cannot write in the folder of " + describe (target) + ": "
                               + fileStream->getStatus().getErrorMessage());

    juce::WavAudioFormat wav;
    stream = fileStream.get();
    writer.reset (wav.createWriterFor (fileStream.get(), sampleRate, (unsigned int) channels, 32, {}, 0));
    if (writer == nullptr)
        throw failure ("cannot write a WAV file at " + juce::String (sampleRate) + " Hz with " + juce::String (channels)
                       + " channels");
    fileStream.release(); // the writer owns it now
}

SafeWavOutput::~SafeWavOutput()
{
    writer.reset(); // closes the stream before the temporary file is deleted
}

void SafeWavOutput::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (numSamples <= 0)
        return;
    const float* channels[2] {};
    for (int c = 0; c < numChannels; ++c)
        channels[c] = buffer.getReadPointer (c, startSample);
    if (! writer->writeFromFloatArrays (channels, numChannels, numSamples) || stream->getStatus().failed())
    {
        // A short write (full disk, file size limit) fails without an error text of its own.
        const auto reason = stream->getStatus().getErrorMessage();
        throw failure ("writing " + describe (target) + " failed: "
                       + (reason.isNotEmpty() ? reason : juce::String ("the disk took only part of the data")));
    }
    framesWritten += numSamples;
}

void SafeWavOutput::commit()
{
    const bool flushed = writer->flush() && stream->getStatus().wasOk();
    writer.reset();

    // Read the header back: a short write (a full disk, a file size limit) must not be renamed
    // into place as if it were the whole render.
    bool complete = false;
    if (flushed)
    {
        juce::WavAudioFormat wav;
        const auto expectedBytes = framesWritten * numChannels * (juce::int64) sizeof (float);
        if (auto in = temporary.getFile().createInputStream())
            if (std::unique_ptr<juce::AudioFormatReader> check { wav.createReaderFor (in.release(), true) })
                complete = check->lengthInSamples == framesWritten && (int) check->numChannels == numChannels
                           && temporary.getFile().getSize() >= expectedBytes;
    }
    if (! complete)
        throw failure ("writing " + describe (target) + " failed (disk full or not writable?)");

    if (! temporary.overwriteTargetFileWithTemporary())
        throw failure ("cannot move the finished render to " + describe (target));
}

} // namespace kyvrender
