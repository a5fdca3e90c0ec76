// libFuzzer entry over kyv-render's MIDI file reader (clang, -DKYV_FUZZ=ON): every input is read
// as a standard MIDI file. A crash, a sanitizer report or a reading that breaks the checks of
// MidiReadingChecks.h aborts. Run by hand, for example:
//   build-fuzz/kyv_midi_fuzzer -max_total_time=600 tests/render/midi-corpus
#include "MidiReadingChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto problem = kyvrender::checkMidiReading (kyvrender::readStandardMidiFile (data, size));
    if (! problem.empty())
    {
        std::fprintf (stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
