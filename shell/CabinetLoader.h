#pragma once

#include <juce_core/juce_core.h>

namespace kyvsuite
{

class Processor;

// Reads a WAV, AIFF or FLAC impulse response, folds it to mono at the current rate (at most
// 2048 samples) and installs it in the processor with processing suspended. Returns false (and
// changes nothing) when the file cannot be used; the editor then says "IR load failed".
bool loadCabinetFile (Processor&, const juce::File&);

} // namespace kyvsuite
