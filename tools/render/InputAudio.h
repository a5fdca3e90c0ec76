#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kyvrender
{

// An input file opened for rendering, with the number of frames it really holds (see
// kyvsuite::openAudioFile: never more than the bytes carry or the header declares).
struct InputAudio
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    int64_t declaredFrames = 0; // negative where the header's length cannot be a length

    int64_t realFrames = 0;
};

// Throws a processing error for a missing, unreadable or unsupported file, and for a file
// without a single frame of audio; a usage error for a file at a sample rate the models cannot
// run at.
InputAudio openInputAudio (const std::string& path);

} // namespace kyvrender
