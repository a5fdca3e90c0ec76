#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kyvrender
{

// An input file opened for rendering, with the number of frames it really holds. Headers lie:
// a recorder that was stopped leaves a data size of 0xFFFFFFFF, a truncated download keeps the
// size of the whole file, damaged metadata can claim anything; the readers then pad with silence
// for as long as asked. The real length is what the file's bytes can carry (PCM: the bytes after
// the start of the audio data, in whole frames) or what the decoder actually delivers (FLAC:
// every frame decoded once up front), and never more than the header declares.
struct InputAudio
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    int64_t declaredFrames = 0; // negative where the header's length cannot be a length

    int64_t realFrames = 0;
};

// Throws a processing error for a missing, unreadable or unsupported file, and for a file
// without a single frame of audio.
InputAudio openInputAudio (const std::string& path);

// The frames a FLAC stream of this file decodes to, counting until the decoder has no more data.
int64_t countFlacFrames (const juce::File&);

} // namespace kyvrender
