/*
 * Turns the text of command-line settings into checked parameter values and applies them to a
 * processor. Both parsers share one path: split at the equals sign, look the id up for the model,
 * read the number, then compare it with the range. Automation first cuts off the time after the at
 * sign.
 */
#include "ParameterAssignments.h"

#include "NumberText.h"
#include "RenderFailure.h"
#include "shell/Processor.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kyvrender
{

namespace
{
    struct Range
    {
        float minimum, maximum;
        std::string unit;
    };

    constexpr const char* bypassId = "bypass";

    Range rangeOf (const std::string& id, int modelId)
    {
        // Answered before the catalogue search, so this id gets the range 0 to 1 whatever the
        // model lists.
        if (id == bypassId)
            return { 0.0f, 1.0f, "" };

        const auto d = kyvsuite::describeModel (modelId);
        for (int k = 0; k < d.count; ++k)
            if (id == d.params[k].id)
                return { d.params[k].minimum, d.params[k].maximum, d.params[k].unit != nullptr ? d.params[k].unit : "" };

        std::ostringstream message;
        message << "model " << modelId << " (" << (d.name != nullptr ? d.name : "?") << ") has no parameter '" << id
                << "'; valid ids:";
        for (int k = 0; k < d.count; ++k)
            message << " " << d.params[k].id;
        message << " " << bypassId;
        throw usageError (message.str());
    }

    // The whole text must be one finite number.
    bool parseNumber (const std::string& text, double& value)
    {
        // strtod would skip leading spaces by itself, so they are refused here.
        if (text.empty() || std::isspace ((unsigned char) text.front()))
            return false;
        char* end = nullptr;
        value = std::strtod (text.c_str(), &end);
        // Trailing text fails: for 3dB the end pointer stops at the d. The finite test refuses
        // inf, nan and overflow such as 1e999.
        return end == text.c_str() + text.size() && std::isfinite (value);
    }

    ParameterAssignment parseIdAndValue (const std::string& text, const std::string& option, int modelId)
    {
        const auto equals = text.find ('=');
        if (equals == std::string::npos || equals == 0)
            throw usageError (option + " expects id=value, got '" + text + "'");

        ParameterAssignment assignment;
        assignment.id = text.substr (0, equals);
        // Looked up before the number is read, so an unknown id is reported first even when the
        // value is malformed too.
        const auto range = rangeOf (assignment.id, modelId);

        double value = 0.0;
        if (! parseNumber (text.substr (equals + 1), value))
            throw usageError (option + " " + text + ": '" + text.substr (equals + 1) + "' is not a number");

        // Compared as the float the parameter holds, so typing a bound exactly as listed is accepted.
        const auto asFloat = (float) value;
        // With a minimum of 0.1f, the double 0.1 would fall just below it; as a float it is equal
        // and passes. The negated test also refuses a value that is not a number.
        if (! (asFloat >= range.minimum && asFloat <= range.maximum))
            throw usageError (option + " " + text + ": '" + assignment.id + "' takes values from " + shortestText (range.minimum)
                              + " to " + shortestText (range.maximum) + (range.unit.empty() ? "" : " " + range.unit));

        assignment.value = asFloat;
        return assignment;
    }
} // namespace

ParameterAssignment parseAssignment (const std::string& text, int modelId)
{
    return parseIdAndValue (text, "--set", modelId);
}

AutomationPoint parseAutomationPoint (const std::string& text, int modelId)
{
    const auto at = text.rfind ('@');
    if (at == std::string::npos)
        throw usageError ("--automate expects id=value@seconds, got '" + text + "'");

    AutomationPoint point;
    point.assignment = parseIdAndValue (text.substr (0, at), "--automate", modelId);
    if (! parseNumber (text.substr (at + 1), point.seconds) || point.seconds < 0.0)
        throw usageError ("--automate " + text + ": the time must be a number of seconds, 0 or more");
    return point;
}

void applyAssignment (kyvsuite::Processor& processor, const ParameterAssignment& assignment)
{
    auto* parameter = processor.parameters.getParameter (assignment.id);
    jassert (parameter != nullptr); // ids were checked against the catalogue when parsed
    // jassert does nothing in a release build, where an id the processor lacks is skipped here.
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (assignment.value));
}

} // namespace kyvrender
