#pragma once

#include <juce_core/juce_core.h>

namespace kyvsuite
{

class Processor;

// Host state and preset bytes: the "KyvState" tree (the parameters, "product" and, for the
// cabinet model with a loaded response, "cabinetIR", "cabinetName" and "cabinetRate") in the
// framework's binary XML wrapper. Projects and preset files store exactly these bytes.
void writeState (Processor&, juce::MemoryBlock& destination);

// Corrupt, foreign or hostile data is ignored without effect. A state of another product
// changes nothing; a state without "product" counts as this product's. An unusable cabinet
// response skips only the cabinet; the parameters are still restored.
void restoreState (Processor&, const void* data, int sizeInBytes);

} // namespace kyvsuite
