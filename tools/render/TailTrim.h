#pragma once

#include "SafeWavOutput.h"

#include <cstdint>
#include <vector>

namespace kyvrender
{

// Writes the tail that follows the input so that it ends once the output has stayed below
// -120 dBFS for half a second: quiet stretches are held back until louder sound follows them
// (an echo after a gap) or the tail ends, when only their first half second is written. So
// nothing louder than -120 dBFS within the rendered tail is ever cut, and the file does not end
// in many seconds of near-silence.
class TailTrim
{
public:
    static constexpr float quietBelow = 1.0e-6f; // -120 dBFS
    static constexpr double quietSecondsKept = 0.5;

    TailTrim (SafeWavOutput& output, int numChannels, double sampleRate);

    void write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    // Writes what the end of the tail keeps of the quiet stretch held back.
    void finish();

private:
    void writeHeld (int64_t frames);

    SafeWavOutput& output;
    int numChannels;
    int64_t quietFramesKept;
    std::vector<std::vector<float>> held; // the quiet frames since the last loud one, per channel
};

} // namespace kyvrender
