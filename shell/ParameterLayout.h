#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kyvsuite
{

// The model's parameters in descriptor order followed by "bypass", all with version hint 1.
// Hosts store automation by these ids: they must never change.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int modelId);

// A parameter's range: steps of 0.001 from the minimum, the skew, the framework's float map to
// 0..1 (what hosts store), and the way back chosen so that every 0..1 value stands for one
// float that the text shows and the engine gets; a round default comes back as itself.
juce::NormalisableRange<float> makeParameterRange (float minimum, float maximum, float skew);

// Skew of a parameter's knob range, from its unit text alone.
float skewForUnit (const char* unit) noexcept;

} // namespace kyvsuite
