#pragma once

#include <juce_core/juce_core.h>

namespace kyvsuite
{

class Processor;

// Host state and preset bytes: the "KyvState" tree in the framework's binary XML wrapper.
void writeState (Processor&, juce::MemoryBlock& destination);
// Corrupt, foreign or hostile data is ignored without effect.
void restoreState (Processor&, const void* data, int sizeInBytes);

} // namespace kyvsuite
