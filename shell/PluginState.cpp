#include "PluginState.h"

#include "CabinetCodec.h"
#include "CabinetInstall.h"
#include "Processor.h"
#include "StateXml.h"

#include <cmath>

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

    void restoreCabinet (Processor& processor, const juce::ValueTree& tree)
    {
        auto samples = decodeCabinetSamples (tree.getProperty (stateNames::cabinetIR).toString());
        if (! samples)
            return;

        // A rate that is no number at all counts as absent; any other is clamped so that a
        // corrupt value cannot give an absurd resampling ratio.
        double rate = tree.hasProperty (stateNames::cabinetRate)
                          ? readStoredDouble (tree.getProperty (stateNames::cabinetRate).toString())
                          : processor.currentSampleRate;
        if (std::isnan (rate))
            rate = processor.currentSampleRate;
        rate = juce::jlimit (lowestCabinetRate, highestCabinetRate, rate);

        installCabinet (processor, std::move (*samples), rate, tree.getProperty (stateNames::cabinetName).toString());
    }

    // Every stored "value" is read here and stored as a number, so the framework never parses
    // the text itself (its reader overflows on long exponents) and the tree saved next time
    // holds exactly what is playing; "nan" would reach the host as NaN, so it is dropped and
    // the framework restores that parameter to its default.
    void storeValuesAsNumbers (juce::ValueTree& tree)
    {
        static const juce::Identifier value ("value");
        for (auto child : tree)
        {
            if (! child.hasProperty (value))
                continue;
            const auto number = readStoredDouble (child.getProperty (value).toString());
            if (std::isnan (number))
                child.removeProperty (value, nullptr);
            else
                child.setProperty (value, number, nullptr);
        }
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

void restoreState (Processor& processor, const void* data, int sizeInBytes)
{
    const auto xml = unwrapStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateNames::rootType))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    if (tree.hasProperty (stateNames::product)
        && readStoredInt (tree.getProperty (stateNames::product).toString()) != processor.modelId)
        return;

    if (processor.modelId == cabinetModelId && tree.hasProperty (stateNames::cabinetIR))
        restoreCabinet (processor, tree);

    storeValuesAsNumbers (tree);
    processor.parameters.replaceState (tree);
}

} // namespace kyvsuite
