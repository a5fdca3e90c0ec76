// Renders a member's standard render (MemberRender.h) through the in-process processor exactly as
// the host tests drive the built plug-ins, and writes the stereo result as raw floats (left block,
// right block).
// Usage: kyv_reference_render MODEL_ID OUTPUT [id=normalisedValue ...] [--cabinet=FILE] [--state=FILE]
//   Without id=value arguments the member's standard settings apply; with them, only those.
//   --cabinet loads a response file after the settings, with the editor's loader; --state then
//   writes the host state the processor holds (what a host saves with the project).
#include "MemberRender.h"
#include "shell/CabinetLoader.h"
#include "shell/Processor.h"

int main (int argc, char** argv)
{
    if (argc < 3)
        return 2;
    juce::ScopedJuceInitialiser_GUI framework;
    const int modelId = juce::String (argv[1]).getIntValue();
    const auto output = juce::File (juce::String (argv[2]));
    const int total = kyvtest::memberRenderLength, blockSize = kyvtest::memberBlockSize;

    juce::StringArray settings;
    juce::String cabinetPath, statePath;
    for (int i = 3; i < argc; ++i)
    {
        const auto arg = juce::String (argv[i]);
        if (arg.startsWith ("--cabinet="))
            cabinetPath = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (arg.startsWith ("--state="))
            statePath = arg.fromFirstOccurrenceOf ("=", false, false);
        else
            settings.add (arg);
    }

    kyvsuite::Processor processor (modelId);
    processor.prepareToPlay (kyvtest::memberRate, blockSize);
    if (settings.isEmpty())
    {
        for (const auto& s : kyvtest::memberSettings (modelId))
            processor.getParameters()[s.index]->setValueNotifyingHost (s.normalisedValue);
    }
    for (const auto& arg : settings)
    {
        if (auto* p = processor.parameters.getParameter (arg.upToFirstOccurrenceOf ("=", false, false)))
            p->setValueNotifyingHost (arg.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        else
            return 2;
    }
    if (cabinetPath.isNotEmpty() && ! kyvsuite::loadCabinetFile (processor, juce::File (cabinetPath)))
        return 3;
    if (statePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        if (! juce::File (statePath).replaceWithData (state.getData(), state.getSize()))
            return 1;
    }

    auto left = kyvtest::memberInput (modelId, 0), right = kyvtest::memberInput (modelId, 1);
    for (int start = 0; start < total; start += blockSize)
    {
        const int length = std::min (blockSize, total - start);
        float* ptrs[] = { left.data() + start, right.data() + start };
        juce::AudioBuffer<float> block (ptrs, 2, length);
        auto midi = kyvtest::memberMidiForBlock (modelId, start, length);
        processor.processBlock (block, midi);
    }
    juce::MemoryBlock bytes;
    bytes.append (left.data(), left.size() * sizeof (float));
    bytes.append (right.data(), right.size() * sizeof (float));
    return output.replaceWithData (bytes.getData(), bytes.getSize()) ? 0 : 1;
}
