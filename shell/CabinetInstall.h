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

} // namespace kyvsuite
