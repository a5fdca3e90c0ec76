// Reading standard MIDI files as kyv-render does: many small tracks (the merge), and many notes
// of one key (the note pairing). Both must stay well under a second for files of this size.
#include "tools/render/StandardMidiFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

void putBig (Bytes& out, uint32_t value, int bytes)
{
    for (int k = bytes; --k >= 0;)
        out.push_back ((uint8_t) (value >> (8 * k)));
}

void putTrack (Bytes& file, const Bytes& events)
{
    file.insert (file.end(), { 'M', 'T', 'r', 'k' });
    putBig (file, (uint32_t) events.size() + 4, 4);
    file.insert (file.end(), events.begin(), events.end());
    file.insert (file.end(), { 0x00, 0xFF, 0x2F, 0x00 });
}

Bytes header (int type, int tracks)
{
    Bytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6 };
    putBig (file, (uint32_t) type, 2);
    putBig (file, (uint32_t) tracks, 2);
    putBig (file, 480, 2);
    return file;
}

// 32767 tracks of one note each (about 0.7 MB).
Bytes manyTracks()
{
    auto file = header (1, 32767);
    for (int t = 0; t < 32767; ++t)
        putTrack (file, { (uint8_t) (t % 97), 0x90, (uint8_t) (t % 128), 100, 10, 0x80, (uint8_t) (t % 128), 0 });
    return file;
}

// 80000 notes of one key, struck one after another, in one track (about 0.6 MB).
Bytes oneKey()
{
    auto file = header (0, 1);
    Bytes events;
    for (int n = 0; n < 80000; ++n)
        events.insert (events.end(), { 1, 0x90, 60, 100, 1, 0x80, 60, 0 });
    putTrack (file, events);
    return file;
}

void read (benchmark::State& state, const Bytes& file)
{
    for (auto _ : state)
    {
        auto midi = kyvrender::readStandardMidiFile (file.data(), file.size());
        benchmark::DoNotOptimize (midi.events.data());
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) file.size());
}

void BM_ReadManyTracks (benchmark::State& state) { read (state, manyTracks()); }
void BM_ReadManyNotesOfOneKey (benchmark::State& state) { read (state, oneKey()); }
} // namespace

BENCHMARK (BM_ReadManyTracks)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ReadManyNotesOfOneKey)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
