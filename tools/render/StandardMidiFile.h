#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kyvrender
{

// One channel message of a MIDI file, at its time in seconds.
struct MidiFileEvent
{
    double seconds = 0.0;
    uint8_t bytes[3] {};
    uint8_t size = 0;
};

// A standard MIDI file (types 0, 1 and 2; every track played from the start) read into the
// channel messages to play, in the order to play them, with times from the file's tempo map
// (120 bpm until the first tempo event; tempo events of every track apply to all of them) or
// from its SMPTE division. System-exclusive messages (whole or divided into F0/F7 packets) and
// meta events never become notes.
//
// Events at the same tick keep the file's order, except for notes of the same key and channel:
// a note-off there ends the note that was already sounding before that tick, so a note struck
// again on the tick its previous one ends is held. A note whose note-on and note-off share a tick
// (and had nothing sounding before) is held for zeroLengthNoteSeconds, or until the next note-on
// of its key if that comes sooner: it sounds, and ends.
//
// Damage does not stop the reading: what can be read is kept, and each loss is described in
// `damage` (a track cut short or broken off inside an event, tracks missing, events with values
// out of range). Notes still sounding at the end of the file are counted.
struct StandardMidiFile
{
    std::string error; // not empty: nothing to play (not a MIDI file, a damaged time division, a
                       // damaged file with no playable event left)
    std::vector<MidiFileEvent> events;
    std::vector<std::string> damage; // one sentence each, e.g. "track 2 breaks off at 1.5 s inside an event"

    int unreleasedNotes = 0;
    int firstUnreleasedNote = 0, firstUnreleasedChannel = 0; // channel 1 to 16
    double firstUnreleasedSeconds = 0.0;
};

inline constexpr double zeroLengthNoteSeconds = 0.010;

// What reading cost, for tests that check it grows as n log n: the comparisons made by sorting.
struct MidiReadCost
{
    uint64_t comparisons = 0;
};

StandardMidiFile readStandardMidiFile (const uint8_t* data, size_t size, MidiReadCost* cost = nullptr);

} // namespace kyvrender
