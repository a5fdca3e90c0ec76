// Mutational fuzz of the MIDI file reader, built with the address and undefined-behaviour
// sanitizers: the committed damaged files and a few good ones made here (several tracks, tempo
// changes, SMPTE time, running status, sysex packets, zero-length notes) are mutated and read.
// No reading may crash, trip a sanitizer or break the checks of MidiReadingChecks.h. Runs 5 s by
// default (KYV_FUZZ_SECONDS, KYV_FUZZ_SEED as for the input fuzz); a failing input is kept as
// midi-fuzz-failure-*.mid in the working folder.
#include "ByteMutation.h"
#include "tools/render/MidiReadingChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace rendertest;

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes readFile (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return Bytes (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

void putBig (Bytes& out, uint32_t value, int bytes)
{
    for (int k = bytes; --k >= 0;)
        out.push_back ((unsigned char) (value >> (8 * k)));
}

Bytes chunk (const char* tag, const Bytes& body)
{
    Bytes out (tag, tag + 4);
    putBig (out, (uint32_t) body.size(), 4);
    out.insert (out.end(), body.begin(), body.end());
    return out;
}

Bytes goodFile (uint16_t division)
{
    Bytes file = chunk ("MThd", { 0, 1, 0, 3, (unsigned char) (division >> 8), (unsigned char) division });
    const Bytes tempo = { 0x00, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x2F, 0x00 };
    const Bytes notes = { 0x00, 0x90, 60, 100, 0x60, 64, 100, 0x00, 0xF0, 3, 0x7E, 0x01, 0x02, 0x10, 0xF7, 2, 0x03, 0xF7,
                          0x81, 0x40, 0x80, 60, 0, 0x00, 64, 0, 0x00, 0xB0, 64, 127, 0x10, 0xE0, 0x00, 0x40, 0x00, 0xC0, 5,
                          0x00, 0x90, 67, 90, 0x00, 0x80, 67, 0, 0x00, 0xFF, 0x2F, 0x00 };
    const Bytes drums = { 0x00, 0x99, 36, 127, 0x00, 36, 0, 0x83, 0x60, 0x99, 38, 100, 0x00, 0xFF, 0x2F, 0x00 };
    for (const auto* body : { &tempo, &notes, &drums })
    {
        const auto c = chunk ("MTrk", *body);
        file.insert (file.end(), c.begin(), c.end());
    }
    return file;
}
} // namespace

TEST (MidiFuzz, MutatedFilesAreReadWithinTheChecks)
{
    std::vector<Bytes> seeds { goodFile (480), goodFile (0xE728), goodFile (96) };
    for (const auto& entry : std::filesystem::directory_iterator (KYV_MIDI_CORPUS))
        seeds.push_back (readFile (entry.path()));

    std::mt19937 rng (fuzzSeed (20u));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (fuzzSeconds (5.0));
    int runs = 0, failures = 0;
    while (std::chrono::steady_clock::now() < end && failures < 5)
    {
        const auto input = mutateBytes (seeds[(size_t) runs % seeds.size()], rng);
        const auto problem = kyvrender::checkMidiReading (kyvrender::readStandardMidiFile (input.data(), input.size()));
        if (! problem.empty())
        {
            const auto kept = "midi-fuzz-failure-" + std::to_string (runs) + ".mid";
            std::ofstream (kept, std::ios::binary).write ((const char*) input.data(), (std::streamsize) input.size());
            ADD_FAILURE() << problem << ", kept as " << std::filesystem::absolute (kept);
            ++failures;
        }
        ++runs;
    }
    RecordProperty ("runs", runs);
    EXPECT_GT (runs, 1000);
}
