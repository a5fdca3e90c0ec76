#include "StandardMidiFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace kyvrender
{

namespace
{
    struct TrackEvent
    {
        int64_t tick;
        uint32_t track;
        uint32_t order; // position in its track
        uint8_t bytes[3];
        uint8_t size;
    };

    struct TempoChange
    {
        int64_t tick;
        uint32_t track, order;
        uint32_t microsecondsPerQuarter;
    };

    // A reading position that never passes the end of its bytes.
    struct Cursor
    {
        const uint8_t* data;
        size_t size;
        size_t position = 0;

        size_t left() const { return size - position; }

        // A variable-length quantity of at most four bytes; false when it runs past the end or on.
        bool readVariableLength (uint32_t& value)
        {
            value = 0;
            for (int k = 0; k < 4; ++k)
            {
                if (position >= size)
                    return false;
                const uint8_t byte = data[position++];
                value = (value << 7) | (byte & 0x7Fu);
                if ((byte & 0x80u) == 0)
                    return true;
            }
            return false;
        }

        bool skip (uint32_t count)
        {
            if (count > left())
                return false;
            position += count;
            return true;
        }
    };

    uint32_t bigEndian32 (const uint8_t* p) { return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3]; }
    uint16_t bigEndian16 (const uint8_t* p) { return (uint16_t) (p[0] << 8 | p[1]); }

    bool isNoteOn (const TrackEvent& e) { return (e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] > 0; }
    bool isNoteOff (const TrackEvent& e) { return (e.bytes[0] & 0xF0) == 0x80 || ((e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] == 0); }
    size_t keyOf (const TrackEvent& e) { return (size_t) (e.bytes[0] & 0x0F) * 128 + e.bytes[1]; } // channel and note: 0 to 2047

    // Where a track stopped being readable, to be described once the tempo map gives its time.
    struct TrackBreak
    {
        uint32_t track;
        int64_t tick;
        const char* reason;
    };

    struct TrackReading
    {
        std::vector<TrackEvent>& events;
        std::vector<TempoChange>& tempos;
        std::vector<TrackBreak>& breaks;
        int& eventsOutOfRange;
    };

    // One MTrk chunk's bytes. Running status carries across meta and system-exclusive events, as
    // common readers allow.
    void readTrack (Cursor in, uint32_t track, TrackReading& out)
    {
        int64_t tick = 0;
        uint32_t order = 0;
        uint8_t runningStatus = 0;
        auto breakOff = [&] (const char* reason) { out.breaks.push_back ({ track, tick, reason }); };

        while (in.left() > 0)
        {
            uint32_t delta = 0;
            if (! in.readVariableLength (delta))
                return breakOff ("inside an event's time");
            tick += delta;
            if (in.left() == 0)
                return breakOff ("before the event its last time belongs to");

            uint8_t status = in.data[in.position];
            if (status >= 0x80)
                ++in.position;
            else if (runningStatus == 0)
                return breakOff ("at a data byte where an event should start");
            else
                status = runningStatus;

            if (status < 0xF0)
            {
                runningStatus = status;
                const uint8_t length = (status & 0xE0) == 0xC0 ? 1 : 2; // program change and channel pressure: one data byte
                if (in.left() < length)
                    return breakOff ("inside an event");
                TrackEvent e { tick, track, order++, { status, 0, 0 }, (uint8_t) (1 + length) };
                bool inRange = true;
                for (uint8_t k = 0; k < length; ++k)
                {
                    e.bytes[1 + k] = in.data[in.position++];
                    inRange = inRange && e.bytes[1 + k] < 0x80;
                }
                if (inRange)
                    out.events.push_back (e);
                else
                    ++out.eventsOutOfRange;
            }
            else if (status == 0xF0 || status == 0xF7)
            {
                // A system-exclusive message, whole or one packet of a divided one: skipped.
                uint32_t length = 0;
                if (! in.readVariableLength (length) || ! in.skip (length))
                    return breakOff ("inside a system-exclusive message");
            }
            else if (status == 0xFF)
            {
                uint32_t length = 0;
                if (in.left() < 1)
                    return breakOff ("inside a meta event");
                const uint8_t type = in.data[in.position++];
                if (! in.readVariableLength (length) || length > in.left())
                    return breakOff ("inside a meta event");
                const uint8_t* body = in.data + in.position;
                in.position += length;
                if (type == 0x2F)
                    return; // end of track: anything after it is not part of the track
                if (type == 0x51 && length >= 3)
                    out.tempos.push_back ({ tick, track, order++, (uint32_t) body[0] << 16 | (uint32_t) body[1] << 8 | body[2] });
            }
            else
            {
                // System common and real-time messages have no place in a file: damage.
                return breakOff ("at a byte that is not an event");
            }
        }
    }

    // Ticks to seconds: the tempo map for a metrical division, a fixed rate for an SMPTE one.
    class TickClock
    {
    public:
        TickClock (uint16_t division, std::vector<TempoChange> tempoChanges)
        {
            if (division & 0x8000)
            {
                const int framesPerSecond = -(int) (int8_t) (division >> 8);
                const int ticksPerFrame = division & 0xFF;
                smpteSecondsPerTick = 1.0 / ((double) framesPerSecond * ticksPerFrame);
                return;
            }
            ticksPerQuarter = division;
            // Tempo changes were collected track by track, each in tick order; the last one read
            // at a tick wins.
            segments.push_back ({ 0, 0.0, 0.5 / ticksPerQuarter });
            for (const auto& t : tempoChanges)
            {
                auto& last = segments.back();
                const double secondsPerTick = t.microsecondsPerQuarter * 1.0e-6 / ticksPerQuarter;
                if (t.tick == last.tick)
                    last.secondsPerTick = secondsPerTick;
                else
                    segments.push_back ({ t.tick, last.seconds + (double) (t.tick - last.tick) * last.secondsPerTick, secondsPerTick });
            }
        }

        static bool divisionIsUsable (uint16_t division)
        {
            if (division & 0x8000)
                return -(int) (int8_t) (division >> 8) > 0 && (division & 0xFF) > 0;
            return division > 0;
        }

        // Ticks must be asked for in increasing order (a sweep: no search per event).
        double secondsAt (int64_t tick)
        {
            if (ticksPerQuarter == 0)
                return (double) tick * smpteSecondsPerTick;
            if (tick < lastAsked)
                next = 1;
            lastAsked = tick;
            while (next < segments.size() && segments[next].tick <= tick)
                ++next;
            const auto& s = segments[next - 1];
            return s.seconds + (double) (tick - s.tick) * s.secondsPerTick;
        }

    private:
        struct Segment
        {
            int64_t tick;
            double seconds;
            double secondsPerTick;
        };
        int ticksPerQuarter = 0;
        double smpteSecondsPerTick = 0.0;
        std::vector<Segment> segments;
        size_t next = 1;
        int64_t lastAsked = 0;
    };

    std::string secondsText (double seconds)
    {
        char text[48];
        std::snprintf (text, sizeof (text), "%.3f s", seconds);
        return text;
    }

    MidiFileEvent playable (const TrackEvent& e, double seconds)
    {
        MidiFileEvent out;
        out.seconds = seconds;
        std::memcpy (out.bytes, e.bytes, 3);
        out.size = e.size;
        return out;
    }

    // Orders the events of one tick and pairs their notes (see the header), appending them to
    // `played`; zero-length notes get their note-off in `deferred`, due later. Linear in the
    // number of events.
    class NotePairing
    {
    public:
        NotePairing (std::vector<MidiFileEvent>& playedEvents, std::vector<MidiFileEvent>& deferredOffs)
            : played (playedEvents), deferred (deferredOffs)
        {
            sounding.fill (false);
            pendingOff.fill (-1);
            onsHere.fill (0);
            firstOnHere.fill (-1);
            movedHead.fill (-1);
            movedTail.fill (-1);
        }

        void playTick (const TrackEvent* group, size_t count, double seconds)
        {
            // First the classification in file order: which note-offs end notes from before this
            // tick (after a note-on of their key here, they go before it), which end a note struck
            // on this very tick (deferred), and which are stray (left in place).
            kind.assign (count, Kind::inPlace);
            nextMoved.assign (count, -1);
            touched.clear();
            for (size_t i = 0; i < count; ++i)
            {
                const auto& e = group[i];
                if (! isNoteOn (e) && ! isNoteOff (e))
                    continue;
                const size_t key = keyOf (e);
                touched.push_back (key);
                if (isNoteOn (e))
                {
                    if (firstOnHere[key] < 0)
                        firstOnHere[key] = (int) i;
                    ++onsHere[key];
                }
                else if (sounding[key])
                {
                    sounding[key] = false;
                    if (firstOnHere[key] >= 0)
                    {
                        kind[i] = Kind::beforeFirstOn;
                        (movedTail[key] < 0 ? movedHead[key] : nextMoved[(size_t) movedTail[key]]) = (int) i;
                        movedTail[key] = (int) i;
                    }
                }
                else if (onsHere[key] > 0)
                {
                    --onsHere[key];
                    kind[i] = Kind::deferred;
                }
            }

            for (size_t i = 0; i < count; ++i)
            {
                const auto& e = group[i];
                if (kind[i] != Kind::inPlace)
                    continue;
                if (isNoteOn (e) && firstOnHere[keyOf (e)] == (int) i)
                {
                    const size_t key = keyOf (e);
                    // The zero-length note of this key still pending ends just before this one.
                    if (const int p = pendingOff[key]; p >= 0)
                    {
                        if (deferred[(size_t) p].seconds > seconds)
                        {
                            deferred[(size_t) p].seconds = -1.0; // taken out: played here instead
                            played.push_back (offFor (e, seconds));
                        }
                        pendingOff[key] = -1;
                    }
                    for (int j = movedHead[key]; j >= 0; j = nextMoved[(size_t) j])
                        played.push_back (playable (group[j], seconds));
                }
                played.push_back (playable (e, seconds));
            }

            for (size_t i = 0; i < count; ++i)
                if (kind[i] == Kind::deferred)
                {
                    pendingOff[keyOf (group[i])] = (int) deferred.size();
                    deferred.push_back (playable (group[i], seconds + zeroLengthNoteSeconds));
                }

            for (const size_t key : touched)
            {
                sounding[key] = sounding[key] || onsHere[key] > 0;
                onsHere[key] = 0;
                firstOnHere[key] = movedHead[key] = movedTail[key] = -1;
            }
        }

    private:
        enum class Kind : uint8_t
        {
            inPlace,
            beforeFirstOn, // ends a note from before this tick: played before its key's first note-on here
            deferred       // ends a note struck on this tick: played zeroLengthNoteSeconds later
        };

        static MidiFileEvent offFor (const TrackEvent& on, double seconds)
        {
            MidiFileEvent off;
            off.seconds = seconds;
            off.bytes[0] = (uint8_t) (0x80 | (on.bytes[0] & 0x0F));
            off.bytes[1] = on.bytes[1];
            off.size = 3;
            return off;
        }

        std::vector<MidiFileEvent>& played;
        std::vector<MidiFileEvent>& deferred;
        std::array<bool, 2048> sounding;
        std::array<int, 2048> pendingOff;  // index in `deferred` of the key's zero-length note-off
        std::array<int, 2048> onsHere;     // note-ons of the key on this tick not yet ended
        std::array<int, 2048> firstOnHere; // index in the group of the key's first note-on here
        std::array<int, 2048> movedHead, movedTail; // the key's offs to play before that note-on
        std::vector<Kind> kind;
        std::vector<int> nextMoved;
        std::vector<size_t> touched;
    };
} // namespace

StandardMidiFile readStandardMidiFile (const uint8_t* data, size_t size, MidiReadCost* cost)
{
    StandardMidiFile result;
    Cursor in { data, data == nullptr ? 0 : size };

    // A RIFF-wrapped file holds the standard file a few words in.
    if (in.left() >= 12 && std::memcmp (data, "RIFF", 4) == 0)
        for (size_t at = 4; at <= 36 && at + 4 <= in.size; at += 4)
            if (std::memcmp (data + at, "MThd", 4) == 0)
            {
                in.position = at;
                break;
            }

    if (in.left() < 14 || std::memcmp (data + in.position, "MThd", 4) != 0)
    {
        result.error = "not a readable standard MIDI file";
        return result;
    }
    const uint32_t headerLength = bigEndian32 (data + in.position + 4);
    const uint16_t format = bigEndian16 (data + in.position + 8);
    const uint16_t declaredTracks = bigEndian16 (data + in.position + 10);
    const uint16_t division = bigEndian16 (data + in.position + 12);
    if (headerLength < 6 || format > 2)
    {
        result.error = "not a readable standard MIDI file (its header is damaged)";
        return result;
    }
    if (! TickClock::divisionIsUsable (division))
    {
        result.error = "its time division is damaged";
        return result;
    }
    in.position += 8;
    if (! in.skip (headerLength))
        in.position = in.size;

    std::vector<TrackEvent> events;
    std::vector<TempoChange> tempos;
    std::vector<TrackBreak> breaks;
    int eventsOutOfRange = 0;
    TrackReading reading { events, tempos, breaks, eventsOutOfRange };

    uint32_t tracks = 0;
    while (tracks < declaredTracks && in.left() >= 8)
    {
        const auto* chunk = data + in.position;
        const uint32_t length = bigEndian32 (chunk + 4);
        in.position += 8;
        const bool isTrack = std::memcmp (chunk, "MTrk", 4) == 0;
        if (length > in.left())
        {
            if (isTrack)
            {
                result.damage.push_back ("track " + std::to_string (tracks + 1) + " is cut short: the file ends "
                                         + std::to_string (length - in.left()) + " bytes before the track does");
                readTrack ({ data + in.position, in.left() }, tracks++, reading);
            }
            in.position = in.size;
            break;
        }
        if (isTrack) // other chunks are skipped, as the format asks
            readTrack ({ data + in.position, length }, tracks++, reading);
        in.position += length;
    }
    if (tracks < declaredTracks)
        result.damage.push_back ("the file holds " + std::to_string (tracks) + " of the " + std::to_string (declaredTracks)
                                 + " tracks its header declares");
    if (eventsOutOfRange > 0)
        result.damage.push_back (eventsOutOfRange == 1 ? std::string ("1 event with a value out of range was left out")
                                                       : std::to_string (eventsOutOfRange) + " events with values out of range were left out");

    auto countedLess = [cost] (auto sortKey) {
        return [cost, sortKey] (const auto& a, const auto& b) {
            if (cost != nullptr)
                ++cost->comparisons;
            return sortKey (a) < sortKey (b);
        };
    };
    // Track by track, each in tick order: one sort by tick, stable, merges them all.
    std::stable_sort (tempos.begin(), tempos.end(), countedLess ([] (const TempoChange& t) { return t.tick; }));
    std::stable_sort (events.begin(), events.end(), countedLess ([] (const TrackEvent& e) { return e.tick; }));

    TickClock clock (division, std::move (tempos));
    std::stable_sort (breaks.begin(), breaks.end(), countedLess ([] (const TrackBreak& b) { return b.tick; }));
    for (const auto& b : breaks)
        result.damage.push_back ("track " + std::to_string (b.track + 1) + " breaks off at " + secondsText (clock.secondsAt (b.tick))
                                 + " " + b.reason + ": the rest of it is lost");

    std::vector<MidiFileEvent> played, deferred;
    played.reserve (events.size());
    NotePairing pairing (played, deferred);
    for (size_t start = 0; start < events.size();)
    {
        size_t end = start + 1;
        while (end < events.size() && events[end].tick == events[start].tick)
            ++end;
        pairing.playTick (events.data() + start, end - start, clock.secondsAt (events[start].tick));
        start = end;
    }

    // The zero-length notes' offs merge in by time, before anything else due at that moment.
    result.events.reserve (played.size() + deferred.size());
    size_t p = 0;
    for (const auto& off : deferred)
    {
        if (off.seconds < 0.0)
            continue;
        while (p < played.size() && played[p].seconds < off.seconds)
            result.events.push_back (played[p++]);
        result.events.push_back (off);
    }
    result.events.insert (result.events.end(), played.begin() + (long) p, played.end());

    // A damaged file of which nothing playable is left is no song to render.
    if (result.events.empty() && ! result.damage.empty())
    {
        result.error = "it is damaged and nothing in it can be played (" + result.damage.front() + ")";
        return result;
    }

    // Notes still sounding at the end; the earliest struck is named.
    std::array<double, 2048> struckAt;
    struckAt.fill (-1.0);
    for (const auto& e : result.events)
    {
        const int status = e.bytes[0] & 0xF0;
        const int key = (e.bytes[0] & 0x0F) * 128 + e.bytes[1];
        if (status == 0x90 && e.bytes[2] > 0)
        {
            if (struckAt[(size_t) key] < 0.0)
                struckAt[(size_t) key] = e.seconds;
        }
        else if (status == 0x80 || status == 0x90)
            struckAt[(size_t) key] = -1.0;
    }
    for (int key = 0; key < 2048; ++key)
        if (struckAt[(size_t) key] >= 0.0)
        {
            if (result.unreleasedNotes == 0 || struckAt[(size_t) key] < result.firstUnreleasedSeconds)
            {
                result.firstUnreleasedSeconds = struckAt[(size_t) key];
                result.firstUnreleasedNote = key % 128;
                result.firstUnreleasedChannel = key / 128 + 1;
            }
            ++result.unreleasedNotes;
        }
    return result;
}

} // namespace kyvrender
