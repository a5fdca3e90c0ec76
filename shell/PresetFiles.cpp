#include "PresetFiles.h"

#include "Processor.h"

namespace kyvsuite
{

juce::File presetTargetFor (const juce::File& chosen)
{
    return chosen.withFileExtension ("kyvpreset");
}

bool savePresetFile (Processor& processor, const juce::File& chosen)
{
    juce::MemoryBlock bytes;
    processor.getStateInformation (bytes);
    return presetTargetFor (chosen).replaceWithData (bytes.getData(), bytes.getSize());
}

PresetLoadResult loadPresetFile (Processor& processor, const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return PresetLoadResult::unreadable;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    if (xml == nullptr || ! xml->hasTagName ("KyvState") || xml->getIntAttribute ("product", 0) != processor.modelId)
        return PresetLoadResult::wrongProduct;
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    return PresetLoadResult::loaded;
}

void resetToDefaults (Processor& processor)
{
    for (int k = 0; k < processor.descriptor.count; ++k)
    {
        const auto& spec = processor.descriptor.params[k];
        if (auto* p = processor.parameters.getParameter (spec.id))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (p->convertTo0to1 (spec.defaultValue));
            p->endChangeGesture();
        }
    }
}

} // namespace kyvsuite
