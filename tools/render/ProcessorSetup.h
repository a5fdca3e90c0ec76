#pragma once

#include "RenderOptions.h"
#include "shell/Processor.h"

#include <memory>

namespace kyvrender
{

// The processor for the options' model, configured the way a host leaves it just before
// playback: preset, then the --set values, then bypass, all in place before prepareToPlay so
// that nothing glides from the defaults; buses of the given channel count (1 or 2); prepared;
// then the --ir cabinet response loaded. Throws a processing error for a preset that cannot be
// read or belongs to another model, and for a response file the editor would refuse.
std::unique_ptr<kyvsuite::Processor> createPreparedProcessor (const RenderOptions&, double sampleRate, int numChannels);

// The most audio rendered after the input, in frames: the processor's tail, capped at 60 s (a
// tail reported as infinite or longer would otherwise make the render endless). The file keeps
// less: see TailTrim.
int64_t cappedTailFrames (const kyvsuite::Processor&, double sampleRate);

} // namespace kyvrender
