// Renders the standard test signal through the in-process processor exactly as the hosted test
// drives the built plug-in, and writes the stereo result as raw floats (left block, right block).
// Usage: kyv_reference_render OUTPUT NUM_SAMPLES BLOCK_SIZE [id=normalisedValue ...]
#include "shell/Processor.h"
#include "support/TestSignal.h"

int main (int argc, char** argv)
{
    if (argc < 4)
        return 2;
    juce::ScopedJuceInitialiser_GUI framework;
    const auto output = juce::File (juce::String (argv[1]));
    const int total = juce::String (argv[2]).getIntValue();
    const int blockSize = juce::String (argv[3]).getIntValue();

    kyvsuite::Processor processor (14);
    processor.prepareToPlay (48000.0, blockSize);
    for (int i = 4; i < argc; ++i)
    {
        const auto arg = juce::String (argv[i]);
        if (auto* p = processor.parameters.getParameter (arg.upToFirstOccurrenceOf ("=", false, false)))
            p->setValueNotifyingHost (arg.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
        else
            return 2;
    }

    auto left = kyvtest::testSignal (total, 0), right = kyvtest::testSignal (total, 1);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        float* ptrs[] = { left.data() + start, right.data() + start };
        juce::AudioBuffer<float> block (ptrs, 2, std::min (blockSize, total - start));
        processor.processBlock (block, midi);
    }
    juce::MemoryBlock bytes;
    bytes.append (left.data(), left.size() * sizeof (float));
    bytes.append (right.data(), right.size() * sizeof (float));
    return output.replaceWithData (bytes.getData(), bytes.getSize()) ? 0 : 1;
}
