#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kyvsuite
{

class Processor;

// Makes `samples` (taken at `sampleRate`) the processor's cabinet response and hands the engine
// a copy at the current rate. The swap happens with processing suspended and the callback lock
// held, so no audio block sees half of it; a suspension that was already in place stays.
void installCabinet (Processor&, std::vector<float> samples, double sampleRate, const juce::String& name);

// Forgets a loaded response: the processor holds none again (as at construction) and the engine
// plays its built-in one, made for the current rate, swapped in the same way.
void returnToProceduralCabinet (Processor&);

// The name the editor shows while the built-in response plays.
inline const char* const proceduralCabinetName = "Original procedural cabinet";

} // namespace kyvsuite
