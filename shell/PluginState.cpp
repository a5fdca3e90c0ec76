#include "PluginState.h"

#include "Processor.h"

namespace kyvsuite
{

// The names "KyvState" and "product" are in every saved project and preset: never rename them.
void writeState (Processor& processor, juce::MemoryBlock& destination)
{
    auto state = processor.parameters.copyState();
    state.setProperty ("product", processor.modelId, nullptr);
    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void restoreState (Processor& processor, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName ("KyvState"))
        return;
    const auto tree = juce::ValueTree::fromXml (*xml);
    if ((int) tree.getProperty ("product", processor.modelId) != processor.modelId)
        return;
    processor.parameters.replaceState (tree);
}

} // namespace kyvsuite
