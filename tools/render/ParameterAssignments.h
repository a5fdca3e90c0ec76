#pragma once

#include "shell/ModelDescriptor.h"

#include <string>
#include <vector>

namespace kyvsuite { class Processor; }

namespace kyvrender
{

// "--set id=value": a parameter value in the parameter's own unit.
struct ParameterAssignment
{
    std::string id;
    float value = 0.0f;
};

// "--automate id=value@seconds": the value takes effect at the start of the processing block that
// contains that moment of the input, as a host delivers automation.
struct AutomationPoint
{
    ParameterAssignment assignment;
    double seconds = 0.0;
};

// Both throw a usage error naming the problem: an unknown id (with the model's valid ids), a
// value outside the parameter's range (with the range), or malformed text. Besides the model's
// own parameters, every model accepts "bypass" (0 or 1).
ParameterAssignment parseAssignment (const std::string& text, int modelId);
AutomationPoint parseAutomationPoint (const std::string& text, int modelId);

// Sets the host parameter through the host's path: normalised value, host notified.
void applyAssignment (kyvsuite::Processor&, const ParameterAssignment&);

} // namespace kyvrender
