#pragma once

#include "RenderOptions.h"

namespace kyvrender
{

// An instrument render: plays every track of a standard MIDI file through the model's processor
// for exactly --length seconds at --rate, and writes a stereo 32-bit float WAV. Fails with exit
// code 1 while no instrument engine is built. Throws RenderFailure; on any failure the output
// path is left as it was.
void renderMidi (const RenderOptions&);

// The render itself, without the check for a built instrument engine (tests drive it on the
// placeholder engine, which renders silence).
void renderMidiWithoutEngineCheck (const RenderOptions&);

} // namespace kyvrender
