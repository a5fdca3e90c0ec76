// SafeWavOutput on Windows, which has no unnamed files: the samples go to a hidden named file in
// the target's folder, which commit() checks and moves over the target in one step
// (MoveFileExW). The hidden file is removed when the render fails and on Ctrl+C or termination
// through the C runtime's signals; a killed process leaves that one hidden file behind.
#include "SafeWavOutput.h"

#include "SafeWavOutputParts.h"

#include <csignal>
#include <cwchar>

#include <windows.h>

namespace kyvrender
{

using namespace safewav;

namespace
{
    // The hidden file, for the signal handler: a fixed buffer, since the handler may only call
    // what is safe in a signal.
    wchar_t pendingPath[4096];
    volatile std::sig_atomic_t hasPendingPath = 0;

    void removePendingAndDie (int signalNumber)
    {
        if (hasPendingPath)
            ::DeleteFileW (pendingPath);
        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }

    void setPendingPath (const juce::File& file)
    {
        hasPendingPath = 0;
        const auto path = file.getFullPathName();
        const auto length = path.toUTF16().length();
        if (length + 1 > std::size (pendingPath))
            return;
        std::wmemcpy (pendingPath, path.toWideCharPointer(), length + 1);
        hasPendingPath = 1;
        std::signal (SIGINT, removePendingAndDie);
        std::signal (SIGTERM, removePendingAndDie);
    }
} // namespace

SafeWavOutput::SafeWavOutput (const juce::File& targetFile, double sampleRate, int channels)
    : target (targetFile), numChannels (channels)
{
    checkTarget (target);

    namedTemporary = hiddenSibling (target);
    setPendingPath (namedTemporary);
    auto fileStream = namedTemporary.createOutputStream();
    if (fileStream == nullptr || fileStream->failedToOpen())
        throw failure ("cannot write in the folder of " + describe (target)
                       + (fileStream != nullptr ? ": " + fileStream->getStatus().getErrorMessage() : juce::String()));
    writer = floatWavWriter (std::move (fileStream), sampleRate, channels);
}

SafeWavOutput::~SafeWavOutput()
{
    writer.reset(); // closes the file before it is removed
    if (namedTemporary != juce::File())
    {
        namedTemporary.deleteFile();
        hasPendingPath = 0;
    }
}

void SafeWavOutput::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (numSamples <= 0)
        return;
    const float* channels[2] {};
    for (int c = 0; c < numChannels; ++c)
        channels[c] = buffer.getReadPointer (c, startSample);
    if (! writer->writeFromFloatArrays (channels, numChannels, numSamples))
        throw failure ("writing " + describe (target) + " failed (disk full or not writable?)");
    framesWritten += numSamples;
}

void SafeWavOutput::commit()
{
    writer->flush();
    writer.reset(); // writes the final header and closes the file

    if (! holdsEveryFrame (namedTemporary, framesWritten, numChannels))
        throw failure ("writing " + describe (target) + " failed (disk full or not writable?)");

    if (! ::MoveFileExW (namedTemporary.getFullPathName().toWideCharPointer(), target.getFullPathName().toWideCharPointer(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw failure ("cannot move the finished render to " + describe (target) + ": Windows error "
                       + juce::String ((int) ::GetLastError()));
    namedTemporary = juce::File();
    hasPendingPath = 0;
}

} // namespace kyvrender
