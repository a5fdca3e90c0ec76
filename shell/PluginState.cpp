#include "PluginState.h"

#include "CabinetCodec.h"
#include "CabinetInstall.h"
#include "Processor.h"
#include "StateXml.h"

#include <cmath>
#include <optional>

namespace kyvsuite
{

namespace
{
    constexpr int cabinetModelId = 53;
    constexpr double lowestCabinetRate = 8000.0, highestCabinetRate = 384000.0;

    bool holdsCabinet (const Processor& processor)
    {
        return processor.modelId == cabinetModelId && ! processor.cabinetSamples.empty();
    }

    // What a state does to the cabinet model's response. The state is written from what the
    // processor holds, so one without a response was saved while the built-in one played, and
    // restoring it brings that one back.
    struct CabinetChange
    {
        enum class Action { none, refuse, returnToProcedural, install } action = Action::none;
        std::vector<float> samples;
        double rate = 0.0;
        juce::String name;
    };

    // Nothing for a model without a cabinet; refused when the stored response or its rate is
    // unusable (every state we write holds the rate beside the samples).
    CabinetChange cabinetChangeFor (const Processor& processor, const juce::ValueTree& tree)
    {
        using Action = CabinetChange::Action;
        if (processor.modelId != cabinetModelId)
            return {};
        if (! tree.hasProperty (stateNames::cabinetIR))
            return { Action::returnToProcedural };

        auto samples = decodeCabinetSamples (tree.getProperty (stateNames::cabinetIR).toString());
        const auto rate = tree.hasProperty (stateNames::cabinetRate)
                              ? parseStoredNumber (tree.getProperty (stateNames::cabinetRate).toString())
                              : std::nullopt;
        if (! samples || ! rate)
            return { Action::refuse };

        // Clamped, so that a corrupt value cannot give an absurd resampling ratio.
        return { Action::install, std::move (*samples), juce::jlimit (lowestCabinetRate, highestCabinetRate, *rate),
                 tree.getProperty (stateNames::cabinetName).toString() };
    }

    // Every host parameter must have exactly one "PARAM" child holding a number: every state we
    // have ever written has one for each (the parameter ids never change), so a missing or
    // unreadable one is damage. Each value is stored back as a number, so the framework never
    // parses the text itself (its reader overflows on long exponents) and the tree saved next
    // time holds exactly what is playing. Children that name no parameter of ours are left alone.
    bool holdsEveryParameterAsANumber (const Processor& processor, juce::ValueTree& tree)
    {
        static const juce::Identifier paramType ("PARAM"), id ("id"), value ("value");
        for (auto* parameter : processor.getParameters())
        {
            const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter);
            if (withId == nullptr)
                return false;
            juce::ValueTree found;
            for (auto child : tree)
            {
                if (! child.hasType (paramType) || child.getProperty (id).toString() != withId->paramID)
                    continue;
                if (found.isValid())
                    return false; // two values for one parameter
                found = child;
            }
            if (! found.isValid() || ! found.hasProperty (value))
                return false;
            const auto number = parseStoredNumber (found.getProperty (value).toString());
            if (! number)
                return false;
            found.setProperty (value, *number, nullptr);
        }
        return true;
    }
}

void writeState (Processor& processor, juce::MemoryBlock& destination)
{
    auto state = processor.parameters.copyState();

    // A restored tree still carries the properties it was restored with; they are written again
    // only from what the processor holds now, always in the same order.
    for (const auto* name : { stateNames::product, stateNames::cabinetIR, stateNames::cabinetName, stateNames::cabinetRate })
        state.removeProperty (name, nullptr);

    state.setProperty (stateNames::product, processor.modelId, nullptr);
    // Each parameter as the engine runs on it. The tree keeps a restored value where restoring
    // left the parameter where it was (the restored value stood for the same 0..1 value, so the
    // parameter took the value it already had and the framework never wrote it back).
    for (auto child : state)
        if (auto* value = processor.parameters.getRawParameterValue (child.getProperty ("id").toString()))
            child.setProperty ("value", value->load(), nullptr);

    // The three cabinet values are taken together, so a file loading meanwhile cannot give the
    // name of one response with the samples of another.
    {
        const juce::ScopedLock cabinet (processor.cabinetLock);
        if (holdsCabinet (processor))
        {
            state.setProperty (stateNames::cabinetIR, encodeCabinetSamples (processor.cabinetSamples), nullptr);
            state.setProperty (stateNames::cabinetName, processor.cabinetName, nullptr);
            state.setProperty (stateNames::cabinetRate, processor.cabinetSampleRate, nullptr);
        }
    }

    destination.reset();
    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool restoreState (Processor& processor, const void* data, int sizeInBytes)
{
    const auto xml = unwrapStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateNames::rootType))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return false;

    if (tree.hasProperty (stateNames::product)
        && parseStoredInt (tree.getProperty (stateNames::product).toString()) != processor.modelId)
        return false;

    // Everything is checked before anything changes: a state is taken whole or not at all.
    auto cabinet = cabinetChangeFor (processor, tree);
    if (cabinet.action == CabinetChange::Action::refuse || ! holdsEveryParameterAsANumber (processor, tree))
        return false;

    if (cabinet.action == CabinetChange::Action::returnToProcedural)
        returnToProceduralCabinet (processor);
    else if (cabinet.action == CabinetChange::Action::install)
        installCabinet (processor, std::move (cabinet.samples), cabinet.rate, cabinet.name);
    processor.parameters.replaceState (tree);
    return true;
}

} // namespace kyvsuite
