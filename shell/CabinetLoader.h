#pragma once

#include <juce_core/juce_core.h>

namespace kyvsuite
{

class Processor;

// Reads a WAV, AIFF or FLAC impulse response (its first 65536 frames, first one or two
// channels), folds it to mono at the current rate (at most 2048 samples) and installs it in the
// processor with processing suspended, named after the file (extension included). Only the frames
// the file really holds are used (a header claiming more is not believed). Returns false and
// changes nothing when the file cannot be used: no reader for it, a sample size or channel count
// the readers cannot handle, no frames present (a damaged file that decodes to nothing), no channels, a failed
// read, a result shorter than one sample, or samples louder than a saved state may hold
// (magnitude above 4, which would make the project's cabinet impossible to restore). The editor
// then warns with messages::cabinetLoadFailed (UserMessages.h).
bool loadCabinetFile (Processor&, const juce::File&);

} // namespace kyvsuite
