#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace kyvsuite
{

// An audio file opened with the framework's WAV, AIFF or FLAC reader, with the number of frames it
// really holds. Headers lie: a recorder that was stopped leaves a data size of 0xFFFFFFFF, a
// truncated download keeps the size of the whole file, damaged metadata can claim anything; the
// readers then pad with silence for as long as asked, and for sample sizes they cannot convert
// (anything but 8, 16, 24 and 32 bits in WAV and AIFF) they leave the caller's buffer untouched.
// The real length is what the file's bytes can carry (PCM: the bytes after the start of the audio
// data, in whole frames) or what the decoder actually delivers (FLAC: the frames decoded up
// front), and never more than the header declares.
struct OpenedAudioFile
{
    std::unique_ptr<juce::AudioFormatReader> reader; // null when no format can read the file
    bool isFlac = false;
    // False for sample sizes the readers cannot convert, and for frames too large for them to step
    // through (a damaged channel count): realFrames is then 0 and nothing may be read.
    bool readable = false;
    int64_t declaredFrames = 0; // negative where the header's length cannot be a length
    int64_t realFrames = 0;     // also set as the reader's length, so it never reads past it
};

// The file through the format its extension names, buffered. Frames are counted
// only up to framesNeeded: a caller that reads only the start of the file need not decode it all.
OpenedAudioFile openAudioFile (const juce::File&, int64_t framesNeeded = std::numeric_limits<int64_t>::max());

} // namespace kyvsuite
