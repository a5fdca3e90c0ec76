// A host's system exclusive reaches the plug-in's VST3 wrapper as data events. The wrapper drops
// them without taking memory from the heap, and the notes around them play as they would alone.
#include "HostedPlugin.h"
#include "support/HeapCounting.h"

#include <gtest/gtest.h>

using namespace kyvtest;

TEST (Vst3SystemExclusive, IsDroppedWithoutTheHeapAndTheNotesAroundItPlay)
{
    auto fed = loadPlugin (juce::File (builtMember (55).vst3Bundle));
    auto plain = loadPlugin (juce::File (builtMember (55).vst3Bundle));
    ASSERT_NE (fed, nullptr);
    ASSERT_NE (plain, nullptr);
    fed->prepareToPlay (48000.0, 512);
    plain->prepareToPlay (48000.0, 512);

    // Messages of up to eight bytes: this test host's own conversion of a longer one takes memory
    // from the heap, and would be counted with the plug-in's.
    std::vector<std::vector<juce::uint8>> sysex;
    for (int length : { 3, 4, 6, 8 })
    {
        std::vector<juce::uint8> bytes ((size_t) length, (juce::uint8) 0x11);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        sysex.push_back (bytes);
    }

    juce::AudioBuffer<float> withSysex (2, 512), without (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    for (int block = 0; block < 8; ++block)
    {
        const auto notes = [&]
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block, (juce::uint8) 100), 10 + block);
            midi.addEvent (juce::MidiMessage::noteOff (1, 59 + block), 300);
        };
        notes();
        plain->processBlock (without, midi);

        notes();
        for (size_t k = 0; k < sysex.size(); ++k)
            midi.addEvent (sysex[k].data(), (int) sysex[k].size(), 5 + 40 * (int) k);
        // The first block lets the host side size its event lists.
        if (block == 0)
            fed->processBlock (withSysex, midi);
        else
        {
            HeapCountingScope scope;
            fed->processBlock (withSysex, midi);
            EXPECT_EQ (heapOperations.load(), 0) << "block " << block;
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (withSysex.getSample (c, i), without.getSample (c, i)) << "block " << block;
    }
    EXPECT_GT (without.getMagnitude (0, 512), 0.0f);
}
