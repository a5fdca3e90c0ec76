// The MIDI file reader on files built byte by byte: the order of events that share a tick (notes
// struck again, zero-length notes, controllers), system-exclusive packets that never become notes,
// tempo maps and SMPTE time, and the work of merging many tracks, which must grow as n log n.
#include "tools/render/StandardMidiFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using kyvrender::readStandardMidiFile;

namespace
{
using Bytes = std::vector<uint8_t>;

struct Event
{
    uint32_t delta;
    Bytes bytes;
};

void putVariableLength (Bytes& out, uint32_t value)
{
    Bytes groups { (uint8_t) (value & 0x7F) };
    while ((value >>= 7) != 0)
        groups.insert (groups.begin(), (uint8_t) (0x80 | (value & 0x7F)));
    out.insert (out.end(), groups.begin(), groups.end());
}

void putBig (Bytes& out, uint32_t value, int bytes)
{
    for (int k = bytes; --k >= 0;)
        out.push_back ((uint8_t) (value >> (8 * k)));
}

Bytes track (const std::vector<Event>& events)
{
    Bytes body;
    for (const auto& e : events)
    {
        putVariableLength (body, e.delta);
        body.insert (body.end(), e.bytes.begin(), e.bytes.end());
    }
    body.insert (body.end(), { 0x00, 0xFF, 0x2F, 0x00 });
    Bytes chunk { 'M', 'T', 'r', 'k' };
    putBig (chunk, (uint32_t) body.size(), 4);
    chunk.insert (chunk.end(), body.begin(), body.end());
    return chunk;
}

// 480 ticks a quarter note unless told: at the default 120 bpm, 960 ticks are one second.
Bytes midiFile (const std::vector<Bytes>& tracks, uint16_t division = 480)
{
    Bytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6 };
    putBig (file, tracks.size() == 1 ? 0 : 1, 2);
    putBig (file, (uint32_t) tracks.size(), 2);
    putBig (file, division, 2);
    for (const auto& t : tracks)
        file.insert (file.end(), t.begin(), t.end());
    return file;
}

Event on (uint32_t delta, uint8_t key) { return { delta, { 0x90, key, 100 } }; }
Event off (uint32_t delta, uint8_t key) { return { delta, { 0x80, key, 0 } }; }

kyvrender::StandardMidiFile read (const Bytes& file, kyvrender::MidiReadCost* cost = nullptr)
{
    return readStandardMidiFile (file.data(), file.size(), cost);
}

// "on 60 @ 0.5" for each event: easy to compare, and readable when it differs.
std::vector<std::string> played (const kyvrender::StandardMidiFile& midi)
{
    std::vector<std::string> out;
    for (const auto& e : midi.events)
    {
        const int status = e.bytes[0] & 0xF0;
        const char* kind = status == 0x90 && e.bytes[2] > 0 ? "on" : status == 0x80 || status == 0x90 ? "off" : status == 0xB0 ? "cc" : "other";
        char text[64];
        std::snprintf (text, sizeof (text), "%s %d @ %.4f", kind, e.bytes[1], e.seconds);
        out.emplace_back (text);
    }
    return out;
}
} // namespace

TEST (StandardMidiFile, EventsOnOneTickEndTheNotesBeforeThemAndZeroLengthNotesSoundTenMilliseconds)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<Event>> tracks;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "a zero-length note is held 10 ms", { { on (480, 60), off (0, 60) } }, { "on 60 @ 0.5000", "off 60 @ 0.5100" } },
        { "a note struck again on the tick its previous one ends, the on written first",
          { { on (0, 60), on (480, 60), off (0, 60), off (480, 60) } },
          { "on 60 @ 0.0000", "off 60 @ 0.5000", "on 60 @ 0.5000", "off 60 @ 1.0000" } },
        { "the same, with the two halves in different tracks",
          { { on (0, 60), on (480, 60) }, { off (480, 60), off (480, 60) } },
          { "on 60 @ 0.0000", "off 60 @ 0.5000", "on 60 @ 0.5000", "off 60 @ 1.0000" } },
        { "a zero-length note cut short by the next note-on of its key (5 ticks later)",
          { { on (480, 60), off (0, 60), on (5, 60), off (475, 60) } },
          { "on 60 @ 0.5000", "off 60 @ 0.5052", "on 60 @ 0.5052", "off 60 @ 1.0000" } },
        { "a zero-length note among other events keeps them in file order",
          { { on (0, 64), { 480, { 0xB0, 64, 127 } }, on (0, 60), off (0, 60), off (0, 64), off (480, 60) } },
          { "on 64 @ 0.0000", "cc 64 @ 0.5000", "on 60 @ 0.5000", "off 64 @ 0.5000", "off 60 @ 0.5100", "off 60 @ 1.0000" } },
        { "an off written before the on of a fresh note stays stray: the note is held",
          { { off (480, 60), on (0, 60), off (480, 60) } }, { "off 60 @ 0.5000", "on 60 @ 0.5000", "off 60 @ 1.0000" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<Bytes> tracks;
        for (const auto& t : c.tracks)
            tracks.push_back (track (t));
        const auto midi = read (midiFile (tracks));
        EXPECT_EQ (midi.error, "");
        EXPECT_TRUE (midi.damage.empty());
        EXPECT_EQ (played (midi), c.expected);
        EXPECT_EQ (midi.unreleasedNotes, 0);
    }
}

TEST (StandardMidiFile, SystemExclusivePacketsNeverBecomeNotesAndRunningStatusCarriesOver)
{
    const auto midi = read (midiFile ({ track ({
        { 0, { 0x90, 60, 100 } },
        { 0, { 0xF0, 5, 0x43, 0x10, 0x4C, 0x00, 0x01 } }, // first packet of a divided message: no F7
        { 96, { 0xF7, 3, 0x90, 0x01, 0x7F } },             // a continuation whose bytes read like a note-on
        { 96, { 0xF7, 2, 0x40, 0xF7 } },                   // the last packet
        { 0, { 0xF0, 3, 0x7E, 0x09, 0xF7 } },              // a whole message
        { 0, { 0xFF, 0x01, 2, 'h', 'i' } },                // a text event
        { 48, { 62, 100 } },                               // running status from the first note-on
        { 480, { 0x80, 60, 0 } },
        { 0, { 62, 0 } },
    }) }));
    EXPECT_EQ (played (midi), (std::vector<std::string> { "on 60 @ 0.0000", "on 62 @ 0.2500", "off 60 @ 0.7500", "off 62 @ 0.7500" }));
    EXPECT_TRUE (midi.damage.empty());
}

TEST (StandardMidiFile, TempoEventsOfAnyTrackApplyToAllAndSmpteTimeIgnoresThem)
{
    // 120 bpm, then 60 bpm from tick 480 (0.5 s): tick 960 is 1.5 s, tick 1440 is 2.5 s.
    const auto tempo = track ({ { 480, { 0xFF, 0x51, 3, 0x0F, 0x42, 0x40 } } });
    const auto notes = track ({ on (240, 60), off (720, 60), on (480, 61), off (0, 61) });
    EXPECT_EQ (played (read (midiFile ({ tempo, notes }))),
               (std::vector<std::string> { "on 60 @ 0.2500", "off 60 @ 1.5000", "on 61 @ 2.5000", "off 61 @ 2.5100" }));

    // 25 frames a second of 40 ticks: 1000 ticks a second, whatever the tempo says.
    const uint16_t smpte = (uint16_t) ((uint8_t) -25 << 8 | 40);
    EXPECT_EQ (played (read (midiFile ({ tempo, track ({ on (250, 60), off (1250, 60) }) }, smpte))),
               (std::vector<std::string> { "on 60 @ 0.2500", "off 60 @ 1.5000" }));
}

// Merging must not sort once per track (the framework's reader did: quadratic in the tracks), nor
// pair notes by searching ahead (quadratic in the notes of one key). Counted, not timed.
TEST (StandardMidiFile, ReadingManyTracksOrManyNotesOfOneKeyCostsNLogNComparisons)
{
    std::vector<Bytes> tracks;
    for (int t = 0; t < 32767; ++t)
        tracks.push_back (track ({ on ((uint32_t) t % 97, (uint8_t) (t % 128)), off (10, (uint8_t) (t % 128)) }));
    std::vector<Event> oneKey;
    for (int n = 0; n < 80000; ++n)
        oneKey.insert (oneKey.end(), { on (1, 60), off (1, 60) });

    for (const auto& file : { midiFile (tracks), midiFile ({ track (oneKey) }) })
    {
        kyvrender::MidiReadCost cost;
        const auto midi = read (file, &cost);
        const double n = (double) midi.events.size();
        ASSERT_GE (n, 65534.0);
        EXPECT_TRUE (midi.damage.empty());
        EXPECT_EQ (midi.unreleasedNotes, 0);
        EXPECT_LT ((double) cost.comparisons, 2.0 * n * std::log2 (n)) << n << " events";
    }
}
