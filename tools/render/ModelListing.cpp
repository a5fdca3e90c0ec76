/*
 * Walks the fixed range of model ids and prints the catalogue's description of each, as aligned
 * text for reading or as JSON for scripts. Both forms pass parameter numbers through the same
 * shortest-text conversion, so they show the same values.
 */
#include "ModelListing.h"

#include "BuiltEngines.h"
#include "NumberText.h"

namespace kyvrender
{

// The result is a string literal, so the caller must not free it. The fallback after the switch is
// reached only by a value outside the four enumerators.
const char* engineName (kyvsuite::EngineKind kind) noexcept
{
    switch (kind)
    {
        case kyvsuite::EngineKind::dynamics:   return "dynamics";
        case kyvsuite::EngineKind::colour:     return "colour";
        case kyvsuite::EngineKind::time:       return "time";
        case kyvsuite::EngineKind::instrument: return "instrument";
    }
    return "unknown";
}

static juce::String numberText (float value) { return juce::String (shortestText (value)); }

// A null pointer gives an empty string, so a parameter without a unit still lists.
static juce::String textOrEmpty (const char* text) { return text != nullptr ? juce::String (text) : juce::String(); }

juce::String modelListText()
{
    juce::String out;
    for (int id = firstModelId; id <= lastModelId; ++id)
    {
        const auto d = kyvsuite::describeModel (id);
        out << juce::String (id).paddedLeft (' ', 2) << "  " << textOrEmpty (d.name) << "  ["
            << engineName (kyvsuite::engineKindForId (id)) << "]  " << textOrEmpty (d.description) << "\n";
        for (int k = 0; k < d.count; ++k)
        {
            const auto& p = d.params[k];
            const auto unit = textOrEmpty (p.unit);
            // Padding widens short ids and names into columns but cuts nothing: a longer one
            // pushes the rest of its line to the right.
            out << "      " << juce::String (p.id).paddedRight (' ', 12) << " " << juce::String (p.name).paddedRight (' ', 16)
                << " " << numberText (p.minimum) << " .. " << numberText (p.maximum)
                << (unit.isEmpty() ? "" : " " + unit) << ", default " << numberText (p.defaultValue) << "\n";
        }
    }
    return out;
}

juce::String modelListJson()
{
    juce::Array<juce::var> models;
    for (int id = firstModelId; id <= lastModelId; ++id)
    {
        const auto d = kyvsuite::describeModel (id);
        juce::Array<juce::var> params;
        for (int k = 0; k < d.count; ++k)
        {
            const auto& p = d.params[k];
            // Reference-counted: the var made from it below takes ownership, so it needs no
            // delete.
            auto* param = new juce::DynamicObject();
            param->setProperty ("id", textOrEmpty (p.id));
            param->setProperty ("name", textOrEmpty (p.name));
            // Going through the short text keeps float noise out of the JSON: 0.1f gives the text
            // 0.1 and then the double 0.1, where a direct cast would give about 0.100000001490116.
            param->setProperty ("minimum", numberText (p.minimum).getDoubleValue());
            param->setProperty ("maximum", numberText (p.maximum).getDoubleValue());
            param->setProperty ("default", numberText (p.defaultValue).getDoubleValue());
            param->setProperty ("unit", textOrEmpty (p.unit));
            params.add (juce::var (param));
        }
        auto* model = new juce::DynamicObject();
        model->setProperty ("id", id);
        model->setProperty ("name", textOrEmpty (d.name));
        model->setProperty ("description", textOrEmpty (d.description));
        model->setProperty ("engine", engineName (kyvsuite::engineKindForId (id)));
        model->setProperty ("engineBuilt", engineIsBuilt (kyvsuite::engineKindForId (id)));
        model->setProperty ("parameters", params);
        models.add (juce::var (model));
    }
    return juce::JSON::toString (juce::var (models)) + "\n";
}

} // namespace kyvrender
