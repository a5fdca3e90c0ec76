#pragma once

// A bit hash of an instrument's output over a long scripted render: chords up to a full pool and
// beyond, note-offs, notes outside the MIDI range, bends, value changes (extremes, out of range,
// defaults), resets and prepares, through process and processBlock in runs of 1 to 8000 frames.
// Changes that must not change the sound must leave it equal.
#include "engines/instrument/InstrumentEngine.h"

#include <cstdint>

namespace kyvtest
{
// e is rebuilt for id and prepared at the rate.
uint64_t scriptedRenderHash (kyvsuite::InstrumentEngine& e, int id, double rate, double seconds);
} // namespace kyvtest
