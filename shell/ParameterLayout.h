#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kyvsuite
{

// The model's parameters in descriptor order followed by "bypass", all with version hint 1.
// Hosts store automation by these ids: they must never change.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int modelId);

// Skew of a parameter's knob range, from its unit text alone.
float skewForUnit (const char* unit) noexcept;

} // namespace kyvsuite
