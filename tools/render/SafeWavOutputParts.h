#pragma once
// What SafeWavOutput does alike on every system: its messages, the hidden sibling it writes, the
// checks of the target and the reading back of the finished file.
#include "RenderFailure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace kyvrender::safewav
{

inline juce::String describe (const juce::File& file) { return "'" + file.getFullPathName() + "'"; }

inline RenderFailure failure (const juce::String& message) { return processingError (message.toStdString()); }

inline juce::File hiddenSibling (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + "." + juce::String::toHexString (juce::Random().nextInt64()) + ".tmp");
}

// Throws when the target cannot become a file: it is a folder, or its folder does not exist.
inline void checkTarget (const juce::File& target)
{
    if (target.isDirectory())
        throw failure ("cannot write " + describe (target) + ": it is a folder");
    if (! target.getParentDirectory().isDirectory())
        throw failure ("cannot write " + describe (target) + ": its folder does not exist");
}

// A 32-bit float WAV writer that owns the stream from now on. Throws when there can be none.
inline std::unique_ptr<juce::AudioFormatWriter> floatWavWriter (std::unique_ptr<juce::OutputStream> stream, double sampleRate,
                                                                int channels)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels, 32, {}, 0));
    if (writer == nullptr)
        throw failure ("cannot write a WAV file at " + juce::String (sampleRate) + " Hz with " + juce::String (channels)
                       + " channels");
    stream.release(); // the writer owns it now
    return writer;
}

// The finished file read back: a short write (a full disk, a file size limit) must not be moved
// into place as if it were the whole render.
inline bool holdsEveryFrame (const juce::File& written, juce::int64 frames, int channels)
{
    juce::WavAudioFormat wav;
    const auto expectedBytes = frames * channels * (juce::int64) sizeof (float);
    if (auto in = written.createInputStream())
        if (std::unique_ptr<juce::AudioFormatReader> check { wav.createReaderFor (in.release(), true) })
            return check->lengthInSamples == frames && (int) check->numChannels == channels && written.getSize() >= expectedBytes;
    return false;
}

} // namespace kyvrender::safewav
