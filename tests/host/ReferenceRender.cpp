// Renders a member's standard render (MemberRender.h) through the in-process processor exactly as
// the host tests drive the built plug-ins, and writes the stereo result as raw floats (left block,
// right block).
// Usage: kyv_reference_render MODEL_ID OUTPUT [id=normalisedValue ...]
//   Without id=value arguments the member's standard settings apply; with them, only those.
#include "MemberRender.h"
#include "shell/Processor.h"

int main (int argc, char** argv)
{
    if (argc < 3)
        return 2;
    juce::ScopedJuceInitialiser_GUI framework;
    const int modelId = juce::String (argv[1]).getIntValue();
    const auto output = juce::File (juce::String (argv[2]));
    const int total = kyvtest::memberRenderLength, blockSize = kyvtest::memberBlockSize;

    kyvsuite::Processor processor (modelId);
    processor.prepareToPlay (kyvtest::memberRate, blockSize);
    if (argc == 3)
    {
        for (const auto& s : kyvtest::memberSettings (modelId))
            processor.getParameters()[s.index]->setValueNotifyingHost (s.normalisedValue);
    }
    for (int i = 3; i < argc; ++i)
    {
        const auto arg = juce::String (argv[i]);
        if (auto* p = processor.parameters.getParameter (arg.upToFirstOccurrenceOf ("=", false, false)))
            p->setValueNotifyingHost (arg.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        else
            return 2;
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
