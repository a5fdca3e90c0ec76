#pragma once

#include "RenderOptions.h"

namespace kyvrender
{

// An effect render: streams the input file block by block through the model's processor at the
// file's own rate, feeds silence after it for the latency and the tail the model reports (at
// most 60 s), drops the first latency frames so the output lines up with the input, and writes
// a 32-bit float WAV: the input's length, then the tail up to half a second after its last
// sample at or above -120 dBFS (see TailTrim).
// Throws RenderFailure; on any failure the output path is left as it was.
void renderFile (const RenderOptions&);

} // namespace kyvrender
