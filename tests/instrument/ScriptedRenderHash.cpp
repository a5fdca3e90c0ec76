/*
 * Draws a pseudo-random script of notes, bends, value changes and resets, plays it on the engine
 * in runs of varying length, and folds each output sample into one 64-bit hash. The order of draws
 * is part of the script: adding, removing or moving one shifts all later ones and changes the
 * hash. The engine feeds back into it too, since some draws are made only for voices in use.
 */
#include "ScriptedRenderHash.h"

#include <cstring>
#include <vector>

using namespace kyvsuite;

namespace
{
// A xorshift generator. Its state must never be zero, because zero would only produce zeros.
struct Random
{
    uint64_t state;

    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (uint32_t) (state >> 11);
    }
    double uniform() { return next() / 2097152.0 / 1024.0; }
};

// FNV-1a over the bytes of every sample.
struct Hash
{
    uint64_t h = 1469598103934665603ull;

    // Hashes the bit pattern and not the value, so 0.0 and -0.0 count as different. Bytes are
    // taken by shifting, lowest first, which makes the result independent of the machine's byte
    // order.
    void add (float x)
    {
        uint32_t b;
        std::memcpy (&b, &x, 4);
        for (int k = 0; k < 4; ++k)
        {
            h ^= (b >> (8 * k)) & 255;
            h *= 1099511628211ull;
        }
    }
};

// Notes 35 to 59 for model 61, 24 to 103 for the others.
int randomNote (Random& random, int id) { return id == 61 ? 35 + (int) (random.next() % 25) : 24 + (int) (random.next() % 80); }
} // namespace

uint64_t kyvtest::scriptedRenderHash (InstrumentEngine& e, int id, double rate, double seconds)
{
    e = InstrumentEngine (id);
    e.prepare (rate, 512);
    Hash hash;
    // The rate is part of the seed, so each whole-number rate gets its own script; the id is not.
    Random random { 88172645463325252ull + (uint64_t) rate };
    const auto& d = e.descriptor;
    std::vector<float> values (maxParameters), defaults (maxParameters);
    for (int k = 0; k < d.count; ++k)
        values[(size_t) k] = defaults[(size_t) k] = d.params[k].defaultValue;
    std::vector<float> left (8192), right (8192);
    const long total = (long) (seconds * rate);
    long done = 0;
    while (done < total)
    {
        // The first quarter plays the defaults; the values change after it.
        const bool changing = done >= total / 4;
        // Each draw in its own statement: the order of two draws in one expression is the
        // compiler's to choose, and builds chose differently.
        const uint32_t draw = random.next();
        // Seven times in eight the run is 1 to 600 frames, otherwise up to 8000. A draw of 1234 in
        // the short case gives 1 + 1234 % 600 = 35.
        int length = 1 + (int) (draw % (random.next() % 8 == 0 ? 8000 : 600));
        if (length > 8192)
            length = 8192;
        // A number from 0 to 99 picks the event by range. During the first quarter 60 to 81 match
        // no branch, so those runs just render on.
        const uint32_t event = random.next() % 100;
        if (event < 30)
        {
            int note = randomNote (random, id);
            // Gives -6 to 133, reaching past both ends of the MIDI range.
            if (random.next() % 50 == 0)
                note = (int) (random.next() % 140) - 6;
            const float velocity = random.next() % 20 == 0 ? 1.0f : (float) random.uniform();
            e.noteOn (note, velocity);
            if (random.next() % 3 == 0)
                e.noteOn (note + 3 + (int) (random.next() % 9), 0.8f);
        }
        else if (event < 50)
        {
            for (int k = 0; k < 3; ++k)
                e.noteOff (randomNote (random, id));
            // Free voices use up no draw, so a change in when a voice ends alters the rest of the
            // script.
            for (auto& v : e.voices)
                if (! v.isFree() && random.next() % 4 == 0)
                    e.noteOff (v.note);
        }
        else if (event < 58)
        {
            if (random.next() % 3 == 0)
                e.pitchBend = 0.0;
            else
            {
                const double bend = random.uniform() * 2 - 1;
                e.pitchBend = bend * (random.next() % 4 == 0 ? 48 : 2);
            }
        }
        else if (event < 60)
        {
            if (random.next() % 3 == 0)
                e.allNotesOff();
        }
        else if (event < 80 && changing)
        {
            const int k = (int) (random.next() % d.count);
            const auto& p = d.params[k];
            const uint32_t c = random.next() % 10;
            values[(size_t) k] = c == 0 ? p.minimum
                               : c == 1 ? p.maximum
                               : c == 2 ? p.defaultValue
                               : c == 3 ? p.maximum * 2 + 1
                                        : (float) (p.minimum + (p.maximum - p.minimum) * random.uniform());
            if (k <= 4 && random.next() % 2) // envelopes mostly near their defaults, so notes sound
                values[(size_t) k] = p.defaultValue * (float) (0.5 + random.uniform());
        }
        else if (event < 82 && changing)
        {
            values = defaults;
        }
        else if (event == 99 && random.next() % 4 == 0)
        {
            e.prepare (rate, 512);
        }

        const bool block = random.next() % 2;
        // Null is passed only in the first quarter, while the values still equal the defaults.
        // Later the short circuit skips the draw as well.
        const bool noValues = ! changing && random.next() % 4 == 0;
        const float* v = noValues ? nullptr : values.data();
        if (block)
            e.processBlock (left.data(), right.data(), length, v);
        else
            for (int i = 0; i < length; ++i)
                e.process (left[(size_t) i], right[(size_t) i], v);
        // Left and right alternate, so swapped channels change the hash.
        for (int i = 0; i < length; ++i)
        {
            hash.add (left[(size_t) i]);
            hash.add (right[(size_t) i]);
        }
        done += length;
    }
    return hash.h;
}
