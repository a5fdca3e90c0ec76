// Properties every model id must keep, whatever its engine: finite output at every rate a host
// may choose, the same output after preparing twice, and host parameters that match the descriptor.
// Instruments play a chord (drum notes for the kit), bent and released, through the same input.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace kyvsuite;
using namespace kyvtest;

class EveryModel : public ::testing::TestWithParam<int>
{
};

TEST_P (EveryModel, OutputIsFiniteAtEveryRateAndRepeatsAfterASecondPrepare)
{
    const int id = GetParam();
    Processor p (id);
    ASSERT_EQ (p.getParameters().size(), p.descriptor.count + 1);
    // The cassette's hiss and the lo-fi clock's jitter draw from a noise sequence that runs on
    // across prepares by design; with both at 0 these models must repeat like every other.
    if (id == 23)
        setParameter (p, "noise", 0.0f);
    if (id == 30)
        setParameter (p, "jitter", 0.0f);

    std::vector<std::vector<float>> hostile = stereoSignal (4096);
    for (int i = 0; i < 4096; i += 97)
        hostile[(size_t) (i % 2)][(size_t) i] = (i % 3) ? NAN : INFINITY;
    for (int i = 2048; i < 3072; ++i)
        hostile[0][(size_t) i] = hostile[1][(size_t) i] = (i / 32) % 2 ? 1.0f : -1.0f;

    TimedMidi notes;
    if (isInstrumentId (id))
    {
        for (int note : { 36, 38, 42, 46, 60, 64, 67 })
            notes.push_back ({ 10, juce::MidiMessage::noteOn (1, note, (juce::uint8) 110) });
        notes.push_back ({ 1000, juce::MidiMessage::pitchWheel (1, 16383) });
        notes.push_back ({ 3000, juce::MidiMessage::noteOff (1, 60) });
    }

    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 8000.0, 384000.0 })
    {
        p.prepareToPlay (rate, 512);
        const auto first = render (p, hostile, { 512 }, notes);
        for (const auto& channel : first)
            for (float x : channel)
                ASSERT_TRUE (std::isfinite (x)) << "model " << id << " at " << rate;
        if (isInstrumentId (id) && id <= 62)
            EXPECT_GT (std::abs (first[0][2000]) + std::abs (first[0][2001]), 0.0f) << "model " << id << " at " << rate;
        p.prepareToPlay (rate, 512);
        ASSERT_EQ (render (p, hostile, { 512 }, notes), first) << "model " << id << " at " << rate;
    }
}

INSTANTIATE_TEST_SUITE_P (AllIds, EveryModel, ::testing::Range (-1, 64));
