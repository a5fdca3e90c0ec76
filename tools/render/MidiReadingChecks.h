#pragma once

#include "StandardMidiFile.h"

#include <cmath>
#include <string>

namespace kyvrender
{

// What every reading must satisfy, however damaged the file: shared by the MIDI fuzzers. Returns
// what is wrong, or an empty string.
inline std::string checkMidiReading (const StandardMidiFile& midi)
{
    if (! midi.error.empty() && ! midi.events.empty())
        return "refused, yet with events";
    double previous = 0.0;
    for (const auto& e : midi.events)
    {
        if (! (std::isfinite (e.seconds) && e.seconds >= previous))
            return "an event out of time order or at a time that is not a number";
        previous = e.seconds;
        const int status = e.bytes[0];
        if (status < 0x80 || status > 0xEF)
            return "an event that is not a channel message: status " + std::to_string (status);
        if (e.size != ((status & 0xE0) == 0xC0 ? 2 : 3))
            return "a channel message of the wrong size";
        for (int k = 1; k < e.size; ++k)
            if (e.bytes[k] > 0x7F)
                return "a data byte out of range";
    }
    if (midi.unreleasedNotes < 0 || midi.unreleasedNotes > 2048)
        return "an impossible number of unreleased notes";
    return {};
}

} // namespace kyvrender
