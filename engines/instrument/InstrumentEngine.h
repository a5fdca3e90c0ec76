#pragma once

#include "InstrumentCatalogue.h"

namespace kyvsuite
{

// MIDI instruments (ids 55 to 62).
// NOT BUILT YET: a placeholder that renders silence; it accepts the note calls and keeps the bend.
class InstrumentEngine
{
public:
    explicit InstrumentEngine (int id) noexcept : modelId (id) { fillInstrumentDescriptor (descriptor, id); }

    void prepare (double, int) {}
    void process (float& left, float& right, const float*) noexcept { left = right = 0.0f; }
    void noteOn (int, float) noexcept {}
    void noteOff (int) noexcept {}
    void allNotesOff() noexcept {}

    int modelId;
    ModelDescriptor descriptor;
    double pitchBendSemitones = 0.0;
};

} // namespace kyvsuite
