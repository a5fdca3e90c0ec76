// The MIDI render path, driven below the check that refuses it while no instrument engine is
// built, so it is ready when that engine lands: the notes reach the processor at their frames and
// the output has exactly the requested length at the requested rate.
#include "RenderTestSupport.h"

#include "tools/render/MidiRender.h"
#include "tools/render/RenderFailure.h"

using namespace rendertest;

namespace
{
class MidiRender : public RenderTest
{
protected:
    // One track, 960 ticks per quarter note at the default 120 bpm: 1920 ticks per second.
    void writeMidiFile (const juce::File& target, const std::vector<std::pair<double, juce::MidiMessage>>& events)
    {
        juce::MidiMessageSequence track;
        for (const auto& [seconds, message] : events)
            track.addEvent (juce::MidiMessage (message, seconds * 1920.0));
        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        juce::FileOutputStream out (target);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (midi.writeTo (out));
    }

    kyvrender::RenderOptions instrumentRender (int modelId) const
    {
        kyvrender::RenderOptions options;
        options.action = kyvrender::RenderOptions::Action::renderMidi;
        options.modelId = modelId;
        options.midiPath = "song.mid";
        options.outputPath = "out.wav";
        options.lengthSeconds = 0.5;
        options.sampleRate = 44100.0;
        options.quiet = true;
        return options;
    }
};
} // namespace

TEST_F (MidiRender, PlaysTheNotesAtTheirFramesForExactlyTheRequestedLength)
{
    const auto on = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);
    const auto off = juce::MidiMessage::noteOff (1, 60);
    writeMidiFile (file ("song.mid"), { { 0.1, on }, { 0.3, off } });
    kyvrender::renderMidiWithoutEngineCheck (instrumentRender (55));

    // The reference: the same processor with the two events placed by hand (0.1 s and 0.3 s at
    // 44.1 kHz are frames 4410 and 13230), in blocks of 512.
    kyvsuite::Processor processor (55);
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    const int total = 22050;
    juce::AudioBuffer<float> expected (2, total);
    for (int start = 0; start < total; start += 512)
    {
        juce::MidiBuffer midi;
        for (const auto& [frame, message] : { std::pair { 4410, on }, std::pair { 13230, off } })
            if (frame >= start && frame < start + 512)
                midi.addEvent (message, frame - start);
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start, std::min (512, total - start));
        block.clear();
        processor.processBlock (block, midi);
    }

    double rate = 0.0;
    const auto rendered = readAudioFile (file ("out.wav"), &rate);
    EXPECT_EQ (rate, 44100.0);
    expectIdentical (expected, rendered);
}

TEST_F (MidiRender, UnreadableMidiFileFailsAndWritesNothing)
{
    ASSERT_TRUE (file ("song.mid").replaceWithText ("not midi"));
    try
    {
        kyvrender::renderMidiWithoutEngineCheck (instrumentRender (55));
        FAIL() << "expected a failure";
    }
    catch (const kyvrender::RenderFailure& failure)
    {
        EXPECT_EQ (failure.exitCode, kyvrender::exitFailure);
    }
    EXPECT_EQ (folderContents(), juce::StringArray { "song.mid" });
}
