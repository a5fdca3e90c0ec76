#include "PresetFiles.h"

#include "PluginState.h"
#include "Processor.h"
#include "StateXml.h"

#include <filesystem>
#include <system_error>

namespace kyvsuite
{

namespace
{
    // A preset is a few kilobytes (about 12 with a cabinet response). Anything far larger is not
    // one of ours and is not read into memory.
    constexpr juce::int64 largestPresetBytes = 16 * 1024 * 1024;

    std::filesystem::path pathOf (const juce::File& file)
    {
        const auto* utf8 = file.getFullPathName().toRawUTF8();
        return std::filesystem::path (std::u8string (reinterpret_cast<const char8_t*> (utf8)));
    }

    // The standard library's rename replaces an existing file in one step on every platform;
    // the framework's move deletes the target first, which would lose it if the move then failed.
    bool replaceFile (const juce::File& source, const juce::File& target)
    {
        std::error_code error;
        std::filesystem::rename (pathOf (source), pathOf (target), error);
        return ! error;
    }
}

juce::File presetTargetFor (const juce::File& chosen)
{
    return chosen.withFileExtension ("kyvpreset");
}

bool savePresetFile (Processor& processor, const juce::File& chosen)
{
    if (chosen == juce::File())
        return false;
    const auto target = presetTargetFor (chosen);

    juce::MemoryBlock bytes;
    processor.getStateInformation (bytes);

    const juce::TemporaryFile temporary (target); // deletes itself unless it was moved into place
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return replaceFile (temporary.getFile(), target);
}

PresetLoadResult loadPresetFile (Processor& processor, const juce::File& file)
{
    if (! file.existsAsFile())
        return PresetLoadResult::unreadable;
    if (file.getSize() > largestPresetBytes)
        return PresetLoadResult::wrongProduct;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return PresetLoadResult::unreadable;

    // Unlike a host state, a preset must name its product: a file without one is refused.
    const auto xml = unwrapStateXml (bytes.getData(), (int) bytes.getSize());
    if (xml == nullptr || ! xml->hasTagName (stateNames::rootType)
        || parseStoredInt (xml->getStringAttribute (stateNames::product, "0")) != processor.modelId)
        return PresetLoadResult::wrongProduct;

    // A damaged preset of this product is refused like any file that is not one of its presets.
    return restoreState (processor, bytes.getData(), (int) bytes.getSize()) ? PresetLoadResult::loaded
                                                                            : PresetLoadResult::wrongProduct;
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
