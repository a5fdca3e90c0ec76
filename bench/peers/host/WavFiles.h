#pragma once
// Just enough WAV for the benchmark: read 16/24/32-bit PCM or 32-bit float, mono or stereo (mono
// goes to both channels); write 32-bit float stereo.
#include "TestSignals.h"

#include <string>

namespace kyvpeers
{
// Throws std::runtime_error when the file cannot be read or is in another format.
StereoSignal readWav (const std::string& path, double& sampleRate);
void writeWav (const std::string& path, const StereoSignal& signal, double sampleRate);
} // namespace kyvpeers
