#include "SafeWavOutput.h"

#include "SafeWavOutputParts.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kyvrender
{

using namespace safewav;

namespace
{
    // The named fallback file, for the signal handler: a fixed buffer, since the handler may only
    // call what is safe in a signal (unlink, signal, raise).
    char pendingPath[4096];
    volatile std::sig_atomic_t hasPendingPath = 0;

    void removePendingAndDie (int signalNumber)
    {
        if (hasPendingPath)
            ::unlink (pendingPath);
        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }

    void setPendingPath (const juce::File& file)
    {
        hasPendingPath = 0;
        const auto path = file.getFullPathName();
        if (path.getNumBytesAsUTF8() + 1 > sizeof (pendingPath))
            return;
        std::memcpy (pendingPath, path.toRawUTF8(), path.getNumBytesAsUTF8() + 1);
        hasPendingPath = 1;
        struct sigaction action {};
        action.sa_handler = removePendingAndDie;
        sigemptyset (&action.sa_mask);
        sigaction (SIGINT, &action, nullptr);
        sigaction (SIGTERM, &action, nullptr);
        sigaction (SIGHUP, &action, nullptr); // the terminal closed
    }

    juce::File pathOfDescriptor (int descriptor) { return juce::File ("/proc/self/fd/" + juce::String (descriptor)); }
} // namespace

// The writer's output stream on a plain file descriptor (the unnamed file has no path to open).
class SafeWavOutput::DescriptorStream final : public juce::OutputStream
{
public:
    DescriptorStream (int fd, juce::String& errorText) : descriptor (fd), error (errorText) {}

    void flush() override {}
    bool setPosition (juce::int64 position) override { return ::lseek (descriptor, (off_t) position, SEEK_SET) == (off_t) position; }
    juce::int64 getPosition() override { return (juce::int64) ::lseek (descriptor, 0, SEEK_CUR); }

    bool write (const void* data, size_t numBytes) override
    {
        auto* bytes = static_cast<const char*> (data);
        while (numBytes > 0 && error.isEmpty())
        {
            const auto written = ::write (descriptor, bytes, numBytes);
            if (written > 0)
            {
                bytes += written;
                numBytes -= (size_t) written;
            }
            else if (written < 0 && errno == EINTR)
                continue;
            else
                // A short write (full disk, file size limit) fails without an error text of its own.
                error = written < 0 ? juce::String (std::strerror (errno)) : juce::String ("the disk took only part of the data");
        }
        return error.isEmpty();
    }

private:
    int descriptor;
    juce::String& error; // outlives the stream: the final header is written as the writer closes
};

SafeWavOutput::SafeWavOutput (const juce::File& targetFile, double sampleRate, int channels)
    : target (targetFile), numChannels (channels)
{
    checkTarget (target);

    const auto folder = target.getParentDirectory().getFullPathName();
    descriptor = ::open (folder.toRawUTF8(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    {
        namedTemporary = hiddenSibling (target);
        setPendingPath (namedTemporary);
        descriptor = ::open (namedTemporary.getFullPathName().toRawUTF8(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    }
    if (descriptor < 0)
        throw failure ("cannot write in the folder of " + describe (target) + ": " + juce::String (std::strerror (errno)));

    writer = floatWavWriter (std::make_unique<DescriptorStream> (descriptor, writeError), sampleRate, channels);
}

SafeWavOutput::~SafeWavOutput()
{
    writer.reset(); // finishes with the stream before the descriptor closes
    if (descriptor >= 0)
        ::close (descriptor);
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
    if (! writer->writeFromFloatArrays (channels, numChannels, numSamples) || writeError.isNotEmpty())
        throw failure ("writing " + describe (target) + " failed: "
                       + (writeError.isNotEmpty() ? writeError : juce::String ("the writer refused the data")));
    framesWritten += numSamples;
}

void SafeWavOutput::commit()
{
    writer->flush();
    writer.reset(); // writes the final header
    const bool headerWritten = writeError.isEmpty();

    const bool complete = headerWritten && ::fsync (descriptor) == 0
                          && holdsEveryFrame (pathOfDescriptor (descriptor), framesWritten, numChannels);
    if (! complete)
        throw failure ("writing " + describe (target) + " failed (disk full or not writable?)");

    // The unnamed file gets a hidden name for the moment of the rename over the target.
    auto finished = namedTemporary;
    if (finished == juce::File())
    {
        finished = hiddenSibling (target);
        setPendingPath (finished); // a signal between the link and the rename removes it too
        if (::linkat (AT_FDCWD, pathOfDescriptor (descriptor).getFullPathName().toRawUTF8(), AT_FDCWD,
                      finished.getFullPathName().toRawUTF8(), AT_SYMLINK_FOLLOW) != 0)
        {
            hasPendingPath = 0;
            throw failure ("cannot move the finished render to " + describe (target) + ": " + juce::String (std::strerror (errno)));
        }
    }
    if (::rename (finished.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        const auto reason = juce::String (std::strerror (errno));
        if (finished != namedTemporary)
        {
            finished.deleteFile();
            hasPendingPath = 0;
        }
        throw failure ("cannot move the finished render to " + describe (target) + ": " + reason);
    }
    namedTemporary = juce::File();
    hasPendingPath = 0;
}

} // namespace kyvrender
