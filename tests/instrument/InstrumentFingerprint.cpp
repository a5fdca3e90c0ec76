// Prints the scripted-render hash of an instrument at 8, 44.1, 48 and 192 kHz. Run it before and
// after a change that must not change the sound; the hashes must be equal.
//
// Run: build/tests/kyv_instrument_fingerprint ID [seconds per rate, default 20]
#include "ScriptedRenderHash.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: kyv_instrument_fingerprint ID [seconds per rate]\n");
        return 1;
    }
    const int id = std::atoi (argv[1]);
    if (id < 55 || id > 62)
    {
        std::fprintf (stderr, "kyv_instrument_fingerprint: %s is not an instrument id (55 to 62)\n", argv[1]);
        return 1;
    }
    const double seconds = argc > 2 ? std::atof (argv[2]) : 20.0;
    static kyvsuite::InstrumentEngine e (id); // large: kept off the stack
    for (double rate : { 8000.0, 44100.0, 48000.0, 192000.0 })
        std::printf ("%d %.0f %016llx\n", id, rate, (unsigned long long) kyvtest::scriptedRenderHash (e, id, rate, seconds));
    return 0;
}
