#pragma once

#include "RenderOptions.h"

namespace kyvrender
{

// An instrument render: plays every track of a standard MIDI file (read by readStandardMidiFile,
// with its tempo map) through the model's processor for exactly --length seconds at --rate, and
// writes a stereo 32-bit float WAV. What a damaged file lost, and notes never released, are told
// on standard error. Throws RenderFailure; on any failure the output path is left as it was.
void renderMidi (const RenderOptions&);

} // namespace kyvrender
