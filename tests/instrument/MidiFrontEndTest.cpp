// The processor's MIDI front end against a real instrument engine: each MIDI event becomes the
// engine call it stands for at its own sample (velocity / 127, the bend formula, the note-off at
// pedal-up, the reset on controllers 120 and 123), hostile event orders leave no note stuck,
// notes outside 0 to 127 are ignored, the editor's keyboard plays, and any block partition of
// the same events gives the same output.
#include "processor/ProcessorFixture.h"

#include "engines/instrument/InstrumentEngine.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kyvsuite;

namespace
{
constexpr double rate = 48000.0;

using Events = std::vector<std::pair<int, juce::MidiMessage>>;
using Call = std::function<void (InstrumentEngine&)>;
using Calls = std::vector<std::pair<int, Call>>;

// The cast to a byte picks JUCE's raw velocity overload, so 100 goes out as the byte 100; the
// float overload would expect 0 to 1. A velocity of 0 gives a note-on message with velocity byte
// 0, which MIDI reads as a note-off.
juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage pedal (int value) { return juce::MidiMessage::controllerEvent (1, 64, value); }
// The 14-bit wheel value runs from 0 to 16383 with its centre at 8192. The cases below expect two
// semitones either way, so 12288 gives (12288 - 8192) / 8192 * 2 = 1 semitone, and the top value
// falls just short of 2.
juce::MidiMessage bend (int value) { return juce::MidiMessage::pitchWheel (1, value); }

// Casting to a reference throws std::bad_cast if the processor holds another kind of engine, so a
// wrong model id fails loudly instead of reading unrelated memory.
InstrumentEngine& engineOf (Processor& p) { return dynamic_cast<Model<InstrumentEngine>&> (*p.engine).engine; }

// The processor's left and right output for the events, in blocks of the given size.
std::vector<std::vector<float>> play (Processor& p, const Events& events, int total, int blockSize)
{
    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) total));
    for (int start = 0; start < total; start += blockSize)
    {
        // The last block is shortened to what is left: 12000 frames in blocks of 256 end with one
        // of 224.
        const int n = std::min (blockSize, total - start);
        juce::MidiBuffer midi;
        // Frames are absolute in the event list but relative to the block in the buffer. The
        // half-open range delivers each event once: with blocks of 64, frame 64 goes to the second
        // block at offset 0. Events at one frame keep their list order, and an event at or past
        // the total is dropped.
        for (const auto& [frame, message] : events)
            if (frame >= start && frame < start + n)
                midi.addEvent (message, frame - start);
        // The buffer refers to the output vectors themselves, so whatever processBlock writes
        // lands in place without a copy. The vectors start at zero, so each block goes in silent.
        float* channels[] = { out[0].data() + start, out[1].data() + start };
        juce::AudioBuffer<float> block (channels, 2, n);
        p.processBlock (block, midi);
    }
    return out;
}

// The same engine driven directly with the processor's parameter values: each call just before
// its frame is processed.
std::vector<std::vector<float>> callDirectly (const Processor& p, const Calls& calls, int total)
{
    const int modelId = p.modelId;
    // These values are used for every frame of the render, so the comparison holds only while the
    // processor's own values stand still. The tests call this after prepareToPlay and before
    // playing.
    const auto values = p.smoothedValues;
    InstrumentEngine engine (modelId);
    engine.prepare (rate, 512);
    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) total));
    for (int i = 0; i < total; ++i)
    {
        // Calls due at one frame run in list order before that frame is processed, so they already
        // shape its sample. The processor has to match this timing exactly.
        for (const auto& [frame, call] : calls)
            if (frame == i)
                call (engine);
        engine.process (out[0][(size_t) i], out[1][(size_t) i], values.data());
    }
    return out;
}

// The captures are copies because the call runs long after this function has returned.
Call noteOnCall (int note, float velocity) { return [=] (InstrumentEngine& e) { e.noteOn (note, velocity); }; }
Call noteOffCall (int note) { return [=] (InstrumentEngine& e) { e.noteOff (note); }; }
Call bendCall (double semitones) { return [=] (InstrumentEngine& e) { e.pitchBend = semitones; }; }
Call resetCall() { return [] (InstrumentEngine& e) { e.allNotesOff(); }; }

// One scenario written twice: the events go through the processor, the calls straight to a bare
// engine, and both renders must agree.
struct FrontEndCase
{
    const char* what;
    int modelId;
    Events events;
    Calls calls;
};
} // namespace

TEST (MidiFrontEnd, EachEventBecomesItsEngineCallAtItsSample)
{
    // The pedal has no engine call of its own; it shows only in when the note-offs arrive. The
    // values 63 and 64 pin its threshold: 64 counts as down, 63 as up. In the case pressed again
    // under the pedal, the second note-on cancels the pending release, so only the note-off at
    // 8000 reaches the engine.
    const FrontEndCase cases[] = {
        { "velocity over 127", 55, { { 37, on (60, 100) }, { 5000, on (64, 1) }, { 9000, off (60) } },
          { { 37, noteOnCall (60, 100.0f / 127.0f) }, { 5000, noteOnCall (64, 1.0f / 127.0f) }, { 9000, noteOffCall (60) } } },
        { "velocity zero is a note-off", 57, { { 0, on (60) }, { 777, on (60, 0) } }, { { 0, noteOnCall (60, 100.0f / 127.0f) }, { 777, noteOffCall (60) } } },
        { "pitch wheel: centre, bottom, top and a quarter up", 56,
          { { 0, on (48) }, { 1000, bend (0) }, { 2000, bend (16383) }, { 3000, bend (12288) }, { 4000, bend (8192) } },
          { { 0, noteOnCall (48, 100.0f / 127.0f) }, { 1000, bendCall (-2.0) }, { 2000, bendCall (2.0 * 8191.0 / 8192.0) },
            { 3000, bendCall (1.0) }, { 4000, bendCall (0.0) } } },
        { "released under the pedal: the note-off comes at pedal-up", 55,
          { { 10, on (60) }, { 11, on (67) }, { 20, pedal (127) }, { 30, off (60) }, { 31, off (67) }, { 4000, pedal (63) } },
          { { 10, noteOnCall (60, 100.0f / 127.0f) }, { 11, noteOnCall (67, 100.0f / 127.0f) }, { 4000, noteOffCall (60) }, { 4000, noteOffCall (67) } } },
        { "pressed again under the pedal: not released at pedal-up", 59,
          { { 10, on (60) }, { 20, pedal (64) }, { 30, off (60) }, { 40, on (60, 90) }, { 4000, pedal (0) }, { 8000, off (60) } },
          { { 10, noteOnCall (60, 100.0f / 127.0f) }, { 40, noteOnCall (60, 90.0f / 127.0f) }, { 8000, noteOffCall (60) } } },
        { "all notes off resets and lifts the pedal", 55,
          { { 0, on (60) }, { 1, pedal (127) }, { 2000, juce::MidiMessage::allNotesOff (1) }, { 3000, on (62) }, { 5000, off (62) } },
          { { 0, noteOnCall (60, 100.0f / 127.0f) }, { 2000, resetCall() }, { 3000, noteOnCall (62, 100.0f / 127.0f) }, { 5000, noteOffCall (62) } } },
        { "all sound off resets", 60, { { 0, on (60) }, { 0, on (64) }, { 2500, juce::MidiMessage::allSoundOff (1) } },
          { { 0, noteOnCall (60, 100.0f / 127.0f) }, { 0, noteOnCall (64, 100.0f / 127.0f) }, { 2500, resetCall() } } },
        { "notes beyond 127 in raw bytes are ignored", 62,
          { { 0, juce::MidiMessage (0x90, 200, 100) }, { 5, on (40) }, { 600, juce::MidiMessage (0x80, 255, 0) }, { 700, juce::MidiMessage (0x90, 128, 1) } },
          { { 5, noteOnCall (40, 100.0f / 127.0f) } } },
        { "other messages change nothing", 55,
          { { 0, on (60) }, { 100, juce::MidiMessage::controllerEvent (1, 1, 127) }, { 200, juce::MidiMessage::programChange (1, 5) },
            { 300, juce::MidiMessage::aftertouchChange (1, 60, 90) } },
          { { 0, noteOnCall (60, 100.0f / 127.0f) } } },
    };

    constexpr int total = 12000;
    for (const auto& c : cases)
    {
        Processor p (c.modelId);
        p.prepareToPlay (rate, 256);
        // Rendered first, while the processor has been prepared but has not yet played anything.
        const auto expected = callDirectly (p, c.calls, total);
        const auto actual = play (p, c.events, total, 256);
        // Equality is exact, so an event applied even one sample early or late can show up as a
        // mismatch.
        EXPECT_EQ (actual, expected) << c.what;
        // Two silent renders would also be equal, so this makes sure the case really sounded.
        EXPECT_GT (*std::max_element (actual[0].begin(), actual[0].end()), 0.0f) << c.what;
    }
}

TEST (MidiFrontEnd, HostileEventOrdersLeaveNoNoteStuck)
{
    struct HostileCase
    {
        const char* what;
        Events events;
        // When set, the first three events play in one block, prepareToPlay runs again, and the
        // other two follow. Such a case needs exactly five events, the first three before frame
        // 64.
        bool prepareAfterBlockOne = false;
    };
    // Blocks of 64 samples; every case ends with all keys up and the pedal up.
    const HostileCase cases[] = {
        { "note-off before its note-on", { { 0, off (60) }, { 10, on (60) }, { 20, off (60) } } },
        { "duplicate note-ons, one note-off", { { 0, on (60) }, { 1, on (60) }, { 1, on (60, 5) }, { 30, off (60) } } },
        { "off at the last sample of a block", { { 0, on (62) }, { 63, off (62) }, { 64, on (64) }, { 127, off (64) } } },
        { "on at the last sample, off at the first of the next", { { 63, on (50) }, { 64, off (50) } } },
        { "pedal down across a reset", { { 0, on (60) }, { 1, pedal (127) }, { 2, off (60) }, { 3, juce::MidiMessage::allNotesOff (1) }, { 70, on (61) }, { 80, off (61) } } },
        { "pedal down across a prepare", { { 0, on (60) }, { 1, pedal (127) }, { 2, off (60) }, { 70, on (65) }, { 80, off (65) } }, true },
        { "notes and velocities at their limits", { { 0, on (0, 127) }, { 0, on (127, 1) }, { 5, on (36, 127) }, { 5, on (38, 127) }, { 40, off (0) }, { 40, off (127) }, { 41, off (36) }, { 41, off (38) } } },
        { "overlapping legato, released in press order", { { 0, on (48) }, { 10, on (52) }, { 20, on (55) }, { 30, off (48) }, { 40, off (52) }, { 50, off (55) } } },
        { "pedal up without pedal down, repeated pedal downs", { { 0, pedal (0) }, { 1, on (60) }, { 2, pedal (127) }, { 3, pedal (100) }, { 4, off (60) }, { 5, pedal (0) } } },
        { "velocity zero as the only note-off", { { 0, on (70) }, { 60, on (70, 0) } } },
        { "note-ons beyond 127 in raw bytes, never released", { { 0, juce::MidiMessage (0x90, 200, 100) }, { 1, juce::MidiMessage (0x90, 129, 100) } } },
    };

    for (int id = 55; id <= 62; ++id)
        for (const auto& c : cases)
        {
            Processor p (id);
            if (id == 61)
                kyvtest::setParameter (p, "decay", 0.01f); // short drum tails
            p.prepareToPlay (rate, 64);
            if (c.prepareAfterBlockOne)
            {
                play (p, { c.events[0], c.events[1], c.events[2] }, 64, 64);
                p.prepareToPlay (rate, 64);
                // Frame counting starts again at 0 in this call, so the events at 70 and 80 fall
                // in its second block.
                play (p, { c.events[3], c.events[4] }, 128, 64);
            }
            else
            {
                // 128 frames make two blocks of 64, so a case's events must lie at frames 0 to 127
                // or they would never be sent.
                play (p, c.events, 128, 64);
            }
            play (p, {}, 96000, 64); // two seconds for every release to end
            const auto after = play (p, {}, 4800, 64);

            // The engine and the front end keep separate state, so both are checked: no voice may
            // still be in use, the output must be exactly zero, and no key or pedal flag may
            // remain set.
            int sounding = 0;
            for (const auto& v : engineOf (p).voices)
                sounding += v.isFree() ? 0 : 1;
            EXPECT_EQ (sounding, 0) << c.what << ", model " << id;
            EXPECT_EQ (after, std::vector<std::vector<float>> (2, std::vector<float> (4800, 0.0f))) << c.what << ", model " << id;
            EXPECT_FALSE (p.sustainPedalDown) << c.what;
            for (int n = 0; n < 128; ++n)
                ASSERT_FALSE (p.heldNotes[(size_t) n] || p.sustainedNotes[(size_t) n]) << c.what << ", note " << n;
        }
}

TEST (MidiFrontEnd, TheEditorKeyboardPlaysTheInstrument)
{
    Processor p (57);
    p.prepareToPlay (rate, 512);
    // The keyboard's velocity passes through a 7-bit MIDI byte: 0.8 * 127 = 101.6 rounds to 102,
    // so the engine gets 102 / 127, about 0.803, and not 0.8 itself.
    const auto expected = callDirectly (p, { { 0, noteOnCall (60, (float) juce::MidiMessage::floatValueToMidiByte (0.8f) / 127.0f) } }, 4800);
    p.keyboardState.noteOn (1, 60, 0.8f); // what a click on the on-screen keyboard does
    // The event list is empty, so the note can reach the engine only through keyboardState.
    const auto held = play (p, {}, 4800, 512);
    EXPECT_TRUE (p.heldNotes[60]);
    EXPECT_EQ (held, expected);

    p.keyboardState.noteOff (1, 60, 0.0f);
    // One second for the release to run out; a voice that has ended shows note -1.
    play (p, {}, 48000, 512);
    EXPECT_FALSE (p.heldNotes[60]);
    EXPECT_EQ (engineOf (p).voices[0].note, -1);
}

TEST (MidiFrontEnd, AnyBlockPartitionOfTheSameEventsGivesTheSameOutput)
{
    // Frames 2047 and 2048 lie on either side of a block edge for sizes 64 and 512, and frames 0
    // and 1 fall in different blocks at size 1. Note 67 is let go under the pedal and must sound
    // on until 5000, whichever block that falls in.
    const Events events = { { 0, on (60) }, { 0, on (36) }, { 1, on (64) }, { 700, bend (10000) }, { 1500, off (60) }, { 1501, on (67, 30) },
                            { 2047, on (42) }, { 2048, off (64) }, { 3000, pedal (127) }, { 3100, off (67) }, { 5000, pedal (0) }, { 7000, off (36) } };
    for (int id = 55; id <= 62; ++id)
    {
        Processor reference (id);
        reference.prepareToPlay (rate, 512);
        // The reference takes all 9000 frames in a single block, far more than the 512 announced
        // to prepareToPlay, so no block edge can influence it.
        const auto expected = play (reference, events, 9000, 9000);
        for (int blockSize : { 1, 37, 64, 512 })
        {
            Processor p (id);
            p.prepareToPlay (rate, 512);
            EXPECT_EQ (play (p, events, 9000, blockSize), expected) << "model " << id << ", blocks of " << blockSize;
        }
    }
}
