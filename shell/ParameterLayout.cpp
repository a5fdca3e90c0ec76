/*
 * Builds a model's host parameters from its descriptor, with a knob skew chosen by unit.
 */
#include "ParameterLayout.h"

#include "ModelDescriptor.h"

#include <cstring>

namespace kyvsuite
{

float skewForUnit (const char* unit) noexcept
{
    // A skew below 1 gives the low end more travel: at 0.45 the knob's midpoint lands about 21% up
    // the range (0.5 to the power 1/0.45). A null or other unit stays linear.
    if (unit != nullptr && (std::strcmp (unit, "Hz") == 0 || std::strcmp (unit, "ms") == 0))
        return 0.45f;
    return 1.0f;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int modelId)
{
    const ModelDescriptor d = describeModel (modelId);
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int k = 0; k < d.count; ++k)
    {
        const auto& spec = d.params[k];
        juce::NormalisableRange<float> range (spec.minimum, spec.maximum, 0.001f, skewForUnit (spec.unit), false);
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { spec.id, 1 }, spec.name, range,
                                                                 spec.defaultValue));
    }
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));
    return layout;
}

} // namespace kyvsuite
