// The MIDI render path: the notes reach the processor at their frames (tempo map honoured, types 0
// and 1) and the output has exactly the requested length at the requested rate; the built tool
// gives the same audio; damaged files fail cleanly, and notes outside 0 to 127 are ignored.
#include "RenderTestSupport.h"

#include "tools/render/MidiRender.h"
#include "tools/render/RenderFailure.h"

using namespace rendertest;

namespace
{
using TimedMessages = std::vector<std::pair<double, juce::MidiMessage>>;

class MidiRender : public RenderTest
{
protected:
    // 960 ticks per quarter note; times given in ticks.
    void writeMidiFile (const juce::File& target, const std::vector<TimedMessages>& tracks, int type)
    {
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        for (const auto& events : tracks)
        {
            juce::MidiMessageSequence track;
            for (const auto& [ticks, message] : events)
                track.addEvent (juce::MidiMessage (message, ticks));
            track.updateMatchedPairs();
            midi.addTrack (track);
        }
        ASSERT_TRUE (target.deleteFile()); // the stream would append to an existing file
        juce::FileOutputStream out (target);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (midi.writeTo (out, type));
    }

    kyvrender::RenderOptions instrumentRender (int modelId, double rate = 44100.0) const
    {
        kyvrender::RenderOptions options;
        options.action = kyvrender::RenderOptions::Action::renderMidi;
        options.modelId = modelId;
        options.midiPath = "song.mid";
        options.outputPath = "out.wav";
        options.lengthSeconds = 0.5;
        options.sampleRate = rate;
        options.quiet = true;
        return options;
    }

    // The reference: the processor fed the events at the given frames by hand, in blocks of 512.
    static juce::AudioBuffer<float> playDirectly (int modelId, double rate, int total, const std::vector<std::pair<int, juce::MidiMessage>>& events)
    {
        kyvsuite::Processor processor (modelId);
        processor.setRateAndBufferSizeDetails (rate, 512);
        processor.prepareToPlay (rate, 512);
        juce::AudioBuffer<float> expected (2, total);
        for (int start = 0; start < total; start += 512)
        {
            juce::MidiBuffer midi;
            for (const auto& [frame, message] : events)
                if (frame >= start && frame < start + 512)
                    midi.addEvent (message, frame - start);
            juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, start, std::min (512, total - start));
            block.clear();
            processor.processBlock (block, midi);
        }
        return expected;
    }
};

const auto noteOn = [] (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); };
const auto noteOff = [] (int note) { return juce::MidiMessage::noteOff (1, note); };
} // namespace

TEST_F (MidiRender, PlaysTheNotesAtTheirFramesForExactlyTheRequestedLength)
{
    // At the default 120 bpm, 1920 ticks are one second.
    writeMidiFile (file ("song.mid"), { { { 0.1 * 1920, noteOn (60) }, { 0.3 * 1920, noteOff (60) } } }, 1);
    kyvrender::renderMidi (instrumentRender (55));

    // 0.1 s and 0.3 s at 44.1 kHz are frames 4410 and 13230.
    const auto expected = playDirectly (55, 44100.0, 22050, { { 4410, noteOn (60) }, { 13230, noteOff (60) } });
    double rate = 0.0;
    const auto rendered = readAudioFile (file ("out.wav"), &rate);
    EXPECT_EQ (rate, 44100.0);
    expectIdentical (expected, rendered);
    EXPECT_GT (rendered.getMagnitude (0, rendered.getNumSamples()), 0.01f);
}

TEST_F (MidiRender, TempoMapPlacesTheNotesInTypeZeroAndTypeOneFilesAndTheToolAgrees)
{
    // 120 bpm for the first quarter note (0.5 s), then 60 bpm: tick 1440 is at 0.5 + 0.5 = 1.0 s.
    const TimedMessages tempo = { { 0.0, juce::MidiMessage::tempoMetaEvent (500000) }, { 960.0, juce::MidiMessage::tempoMetaEvent (1000000) } };
    const TimedMessages notes = { { 480.0, noteOn (60) }, { 1440.0, noteOff (60) }, { 1440.0, noteOn (64) }, { 1700.0, noteOff (64) } };
    TimedMessages single = tempo;
    single.insert (single.end(), notes.begin(), notes.end());

    // 0.25 s, 1.0 s and 1.0 + 260 / 960 s at 48 kHz.
    const std::vector<std::pair<int, juce::MidiMessage>> frames = {
        { 12000, noteOn (60) }, { 48000, noteOff (60) }, { 48000, noteOn (64) }, { 48000 + 13000, noteOff (64) }
    };
    const auto expected = playDirectly (62, 48000.0, 72000, frames);

    for (int type : { 0, 1 })
    {
        SCOPED_TRACE (type);
        if (type == 0)
            writeMidiFile (file ("song.mid"), { single }, 0);
        else
            writeMidiFile (file ("song.mid"), { tempo, notes }, 1);
        const auto result = runRender ({ "--model", "62", "--midi", "song.mid", "--length", "1.5", "--quiet", "out.wav" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        expectIdentical (expected, readAudioFile (file ("out.wav")));
    }
}

TEST_F (MidiRender, NotesOutsideTheMidiRangeInAFileAreIgnored)
{
    // A format 0 file written byte by byte: note 200 on and off around a real note 60.
    const unsigned char bytes[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0,
                                    'M', 'T', 'r', 'k', 0, 0, 0, 25,
                                    0x00, 0x90, 200, 100,
                                    0x00, 0x90, 60, 100,
                                    0x00, 0x90, 255, 127,
                                    0x81, 0x70, 0x80, 200, 0, // 240 ticks later: 0.125 s
                                    0x00, 0x80, 60, 0,
                                    0x00, 0xFF, 0x2F, 0x00 };
    ASSERT_TRUE (file ("song.mid").replaceWithData (bytes, sizeof (bytes)));
    kyvrender::renderMidi (instrumentRender (57));

    const auto expected = playDirectly (57, 44100.0, 22050, { { 0, noteOn (60) }, { 5513, noteOff (60) } });
    expectIdentical (expected, readAudioFile (file ("out.wav")));
}

TEST_F (MidiRender, DamagedMidiFilesFailAndWriteNothing)
{
    const unsigned char zeroDivision[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0,
                                           'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00 };
    const unsigned char smpteWithoutTicks[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0xE7, 0,
                                                'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x10, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00 };
    const unsigned char truncated[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x03, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 40, 0x00, 0x90 };
    const std::vector<juce::MemoryBlock> files = { juce::MemoryBlock ("not midi", 8), juce::MemoryBlock (zeroDivision, sizeof (zeroDivision)),
                                                   juce::MemoryBlock (smpteWithoutTicks, sizeof (smpteWithoutTicks)),
                                                   juce::MemoryBlock (truncated, sizeof (truncated)), juce::MemoryBlock() };
    for (const auto& data : files)
    {
        ASSERT_TRUE (file ("song.mid").replaceWithData (data.getData(), data.getSize())); // empty: no file at all
        const auto before = folderContents();
        try
        {
            kyvrender::renderMidi (instrumentRender (55));
            ADD_FAILURE() << "expected a failure for a file of " << data.getSize() << " bytes";
        }
        catch (const kyvrender::RenderFailure& failure)
        {
            EXPECT_EQ (failure.exitCode, kyvrender::exitFailure);
            EXPECT_TRUE (juce::String (failure.what()).contains ("song.mid")) << failure.what();
        }
        EXPECT_EQ (folderContents(), before);
    }
}
