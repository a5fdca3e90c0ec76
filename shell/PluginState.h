#pragma once

#include <juce_core/juce_core.h>

namespace kyvsuite
{

class Processor;

// Host state and preset bytes: the "KyvState" tree (the parameters, "product" and, for the
// cabinet model with a loaded response, "cabinetIR", "cabinetName" and "cabinetRate") in the
// framework's binary XML wrapper. Projects and preset files store exactly these bytes.
void writeState (Processor&, juce::MemoryBlock& destination);

// A state is taken whole or not at all: corrupt, foreign or hostile data changes nothing. A state
// of another product changes nothing; a state without "product" counts as this product's. It is
// refused when its XML is not well-formed, a parameter's value is missing or not a number, or
// (cabinet model) its response is unusable or comes without a numeric rate. A cabinet-model
// state without a response brings back the built-in one. Returns whether the state was taken.
bool restoreState (Processor&, const void* data, int sizeInBytes);

} // namespace kyvsuite
