#include "CabinetLoader.h"

#include "AudioFileOpening.h"
#include "CabinetInstall.h"
#include "CabinetResampler.h"
#include "Processor.h"

#include <algorithm>
#include <cmath>

namespace kyvsuite
{

namespace
{
    constexpr int64_t maximumFramesRead = 65536;
    constexpr float largestStorableSample = 4.0f; // the restore refuses anything louder
}

bool loadCabinetFile (Processor& processor, const juce::File& file)
{
    // Only the frames the file really holds: a damaged header would otherwise give a response of
    // silence (or, for a sample size the readers cannot convert, of uninitialised memory).
    const auto opened = openAudioFile (file, maximumFramesRead);
    const auto& reader = opened.reader;
    if (reader == nullptr || ! opened.readable)
        return false;

    const auto frames = (int) std::min<int64_t> (opened.realFrames, maximumFramesRead);
    const int channels = (int) juce::jmin (reader->numChannels, (unsigned int) 2);
    if (frames < 1 || channels < 1)
        return false;

    juce::AudioBuffer<float> buffer (channels, frames);
    buffer.clear();
    if (! reader->read (&buffer, 0, frames, 0, true, channels > 1))
        return false;

    auto samples = foldImpulseResponse (buffer.getArrayOfReadPointers(), channels, frames,
                                        reader->sampleRate, processor.currentSampleRate);
    if (samples.empty())
        return false;
    for (const float s : samples)
        if (std::abs (s) > largestStorableSample)
            return false;

    installCabinet (processor, std::move (samples), processor.currentSampleRate, file.getFileName());
    return true;
}

} // namespace kyvsuite
